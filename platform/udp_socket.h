#pragma once

// UDP datagrams over IPv4, as the station's programs exchange them on one machine or a local
// network; and the request to stop that Ctrl+C or SIGTERM makes of a run that waits for them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::platform {

// A socket that receives UDP datagrams.
class UdpReceiver {
 public:
  // Binds to `address` (dotted IPv4) and `port` (0: a free port). With a multicast `group`, binds
  // to the port on every interface instead, shared with other receivers, and joins the group on
  // the interface of `address` and on the default one. Throws Error naming the address and why.
  UdpReceiver(const std::string& address, std::uint16_t port, const std::string& group = {});
  ~UdpReceiver();
  UdpReceiver(const UdpReceiver&) = delete;
  UdpReceiver& operator=(const UdpReceiver&) = delete;

  // The port bound.
  std::uint16_t Port() const { return port_; }

  // Waits up to `wait` for a datagram and puts up to `size` bytes of it into `buffer`; nothing
  // when none came (or a signal interrupted the wait). Throws Error when the socket fails.
  std::optional<std::size_t> Receive(char* buffer, std::size_t size,
                                     std::chrono::milliseconds wait);

 private:
  std::uintptr_t socket_;
  std::uint16_t port_ = 0;
};

// Sends one datagram to `address` (dotted IPv4) and `port`. Throws Error naming the address.
void SendDatagram(const std::string& address, std::uint16_t port, std::string_view bytes);

// From now on, Ctrl+C and SIGTERM (Windows: Ctrl+C, Ctrl+Break, the console closing) only ask
// the run to stop: StopAsked says so, and a Receive waiting returns soon after.
void AskToStopOnInterrupt();
bool StopAsked();

}  // namespace corvane::platform
