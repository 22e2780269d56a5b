/*
 * Does the datagram work with Winsock and stops on console events. StartWinsock runs before the
 * first socket call of both the constructor and SendDatagram; Receive needs no such call, since a
 * receiver exists only after its constructor succeeded. Console events set a flag that StopAsked
 * reads, but they do not wake a waiting select, so a stop is noticed once the caller's wait has
 * run out.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "base/error.h"
#include "platform/udp_socket.h"

namespace corvane::platform {

namespace {

std::atomic<bool> stopAsked{false};

// The system calls this on a thread of its own, hence the atomic flag. TRUE marks the event as
// handled, so for Ctrl+C the default handler, which would end the process, is not reached.
BOOL WINAPI NoteStop(DWORD /*event*/) {
  stopAsked.store(true);
  return TRUE;
}

// Reads the calling thread's last Winsock error, so it must run before another Winsock call,
// closesocket included, can replace it.
std::string Problem() { return "Winsock error " + std::to_string(::WSAGetLastError()); }

// Winsock is started once, for the whole run.
void StartWinsock() {
  static std::once_flag started;
  // If the start throws, call_once leaves the flag unset and the next caller tries again; threads
  // arriving meanwhile wait for the result.
  std::call_once(started, [] {
    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) throw Error("cannot start Winsock");
  });
}

sockaddr_in AddressOf(const std::string& address, std::uint16_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    throw Error("'" + address + "' is not an IPv4 address");
  }
  return where;
}

std::string Named(const std::string& address, std::uint16_t port) {
  return address + ":" + std::to_string(port);
}

}  // namespace

UdpReceiver::UdpReceiver(const std::string& address, std::uint16_t port, const std::string& group) {
  StartWinsock();
  sockaddr_in where = AddressOf(address, port);
  std::optional<sockaddr_in> multicast;
  if (!group.empty()) {
    multicast = AddressOf(group, port);
    if ((ntohl(multicast->sin_addr.s_addr) >> 28) != 0xe) {
      throw Error("'" + group + "' is not a multicast group (224.0.0.0 to 239.255.255.255)");
    }
  }
  const SOCKET handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (handle == INVALID_SOCKET) throw Error("cannot open a UDP socket: " + Problem());
  socket_ = static_cast<std::uintptr_t>(handle);
  // Closes the socket by hand, because a constructor that throws gets no destructor call. The
  // message argument is complete before closesocket runs, so it holds the original error code.
  auto fail = [handle](const std::string& message) {
    ::closesocket(handle);
    throw Error(message);
  };
  sockaddr_in bound = where;
  if (multicast) {
    const BOOL yes = TRUE;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
    // The group decides which datagrams are wanted, so the bind takes any local address; the
    // caller's address serves only to choose an interface for the join below.
    bound.sin_addr.s_addr = htonl(INADDR_ANY);
  }
  if (::bind(handle, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    fail("cannot listen on " + Named(multicast ? "0.0.0.0" : address, port) + ": " + Problem());
  }
  if (multicast) {
    bool joined = false;
    std::string problem;
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    // Either join suffices. If both rounds mean the same interface the second may fail, which is
    // ignored once one has succeeded; only the first error is kept for the message.
    for (const in_addr local : {where.sin_addr, any}) {
      ip_mreq request{};
      request.imr_multiaddr = multicast->sin_addr;
      request.imr_interface = local;
      if (::setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                       reinterpret_cast<const char*>(&request), sizeof request) == 0) {
        joined = true;
      } else if (problem.empty()) {
        problem = Problem();
      }
    }
    if (!joined) fail("cannot join the multicast group " + group + ": " + problem);
  }
  // Replaces the requested port in bound with the one in use, which matters when port 0 left the
  // choice to the system.
  int size = sizeof bound;
  if (::getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
    fail("cannot read the port of " + Named(address, port) + ": " + Problem());
  }
  port_ = ntohs(bound.sin_port);
}

UdpReceiver::~UdpReceiver() { ::closesocket(static_cast<SOCKET>(socket_)); }

std::optional<std::size_t> UdpReceiver::Receive(char* buffer, std::size_t size,
                                                std::chrono::milliseconds wait) {
  const auto handle = static_cast<SOCKET>(socket_);
  // select overwrites the set with the sockets that are ready, so it is built anew on each call.
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(handle, &ready);
  timeval limit{};
  // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
  limit.tv_sec = static_cast<long>(wait.count() / 1000);
  limit.tv_usec = static_cast<long>(wait.count() % 1000 * 1000);
  // Winsock ignores the first argument, which on POSIX would be the highest descriptor plus one.
  const int found = ::select(0, &ready, nullptr, nullptr, &limit);
  if (found == SOCKET_ERROR) throw Error("cannot wait for datagrams: " + Problem());
  if (found == 0) return std::nullopt;
  // recv takes an int length, so the size is capped at 2^30 before the cast.
  const int got = ::recv(handle, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
  if (got == SOCKET_ERROR) {
    // A datagram longer than the buffer: what the buffer holds is what counts.
    if (::WSAGetLastError() == WSAEMSGSIZE) return size;
    // A datagram sent earlier from this socket's port that found no receiver.
    if (::WSAGetLastError() == WSAECONNRESET) return std::nullopt;
    throw Error("cannot receive a datagram: " + Problem());
  }
  return static_cast<std::size_t>(got);
}

void SendDatagram(const std::string& address, std::uint16_t port, std::string_view bytes) {
  StartWinsock();
  const sockaddr_in where = AddressOf(address, port);
  const SOCKET handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (handle == INVALID_SOCKET) throw Error("cannot open a UDP socket: " + Problem());
  const int sent = ::sendto(handle, bytes.data(), static_cast<int>(bytes.size()), 0,
                            reinterpret_cast<const sockaddr*>(&where), sizeof where);
  // Saved before closesocket can change the last error.
  const std::string problem = sent == SOCKET_ERROR ? Problem() : std::string();
  ::closesocket(handle);
  if (sent == SOCKET_ERROR) throw Error("cannot send to " + Named(address, port) + ": " + problem);
}

void AskToStopOnInterrupt() { ::SetConsoleCtrlHandler(NoteStop, TRUE); }

bool StopAsked() { return stopAsked.load(); }

}  // namespace corvane::platform
