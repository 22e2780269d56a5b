#pragma once

// A TCP connection that exchanges lines of text, for the station's network daemons, with a
// bound on every wait.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::platform {

// The longest line read; a longer one is an error rather than unbounded memory.
inline constexpr std::size_t kMaxReceivedLine = 65536;

class TcpConnection {
 public:
  // Connects to `host` (a name or an address) at `port`, waiting at most `timeout` for the
  // connection and later for each line. Throws Error "Cannot connect to HOST:PORT: <reason>"
  // when no address answers (nothing listening, an unknown host, or the time is up).
  TcpConnection(const std::string& host, int port, std::chrono::milliseconds timeout);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Sends all of `text`. Throws Error "Cannot send to HOST:PORT: <reason>".
  void Send(std::string_view text);
  // The next line received, without its "\n" and a "\r" before it. Throws Error
  // "No answer from HOST:PORT within N ms" when none is complete in time, "HOST:PORT closed the
  // connection" when the peer ends it first, and an Error for a line over kMaxReceivedLine bytes.
  std::string ReadLine();

  // "HOST:PORT", as the messages name the peer.
  const std::string& Peer() const { return peer_; }

 private:
  // Waits until `deadline` for bytes and adds those that came to received_; false when none came
  // in time. Throws Error "HOST:PORT closed the connection" when the peer ended it, and "Cannot
  // read from HOST:PORT: <reason>".
  bool Receive(std::chrono::steady_clock::time_point deadline);

  struct Socket;  // the system's socket
  std::unique_ptr<Socket> socket_;
  std::string peer_;
  std::chrono::milliseconds timeout_;
  std::string received_;  // bytes received after the last line given
};

}  // namespace corvane::platform
