/*
 * Receives and sends IPv4 datagrams with POSIX sockets and turns SIGINT and SIGTERM into a flag.
 * The receiver's constructor checks the addresses, opens and binds the socket, joins a group if
 * one is given and reads back the port; Receive then polls before it reads. A signal ends a
 * waiting poll early, Receive reports no datagram, and its caller learns the reason from
 * StopAsked.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "base/error.h"
#include "platform/udp_socket.h"

namespace corvane::platform {

namespace {

std::atomic<bool> stopAsked{false};

// Runs inside a signal, where little is allowed, so it does no more than store to an atomic;
// whoever polls StopAsked does the rest.
extern "C" void NoteStop(int /*signal*/) { stopAsked.store(true); }

std::string Problem() { return std::strerror(errno); }

// Port and address end up in network byte order. inet_pton takes only dotted numbers, so a host
// name throws here, before a socket is opened.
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
  sockaddr_in where = AddressOf(address, port);
  std::optional<sockaddr_in> multicast;
  if (!group.empty()) {
    multicast = AddressOf(group, port);
    if (!IN_MULTICAST(ntohl(multicast->sin_addr.s_addr))) {
      throw Error("'" + group + "' is not a multicast group (224.0.0.0 to 239.255.255.255)");
    }
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Error("cannot open a UDP socket: " + Problem());
  socket_ = static_cast<std::uintptr_t>(fd);
  // The destructor does not run for a constructor that throws, so every failure after this point
  // must close the descriptor here. Callers build the message first, so errno is read before close
  // can change it.
  auto fail = [fd](const std::string& message) {
    ::close(fd);
    throw Error(message);
  };
  sockaddr_in bound = where;
  if (multicast) {
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    bound.sin_addr.s_addr = htonl(INADDR_ANY);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    fail("cannot listen on " + Named(multicast ? "0.0.0.0" : address, port) + ": " + Problem());
  }
  if (multicast) {
    bool joined = false;
    std::string problem;
    for (const in_addr local : {where.sin_addr, in_addr{htonl(INADDR_ANY)}}) {
      ip_mreq request{};
      request.imr_multiaddr = multicast->sin_addr;
      request.imr_interface = local;
      if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0) {
        joined = true;
      } else if (problem.empty()) {
        problem = Problem();
      }
    }
    if (!joined) fail("cannot join the multicast group " + group + ": " + problem);
  }
  // With port 0 the system picks the port at bind, so the real number has to be asked for.
  socklen_t size = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
    fail("cannot read the port of " + Named(address, port) + ": " + Problem());
  }
  port_ = ntohs(bound.sin_port);
}

UdpReceiver::~UdpReceiver() { ::close(static_cast<int>(socket_)); }

std::optional<std::size_t> UdpReceiver::Receive(char* buffer, std::size_t size,
                                                std::chrono::milliseconds wait) {
  pollfd ready{static_cast<int>(socket_), POLLIN, 0};
  const int found = ::poll(&ready, 1, static_cast<int>(wait.count()));
  // An interrupted wait looks like a timeout to the caller, which can then check StopAsked. An
  // empty datagram differs from both: it gives 0, not nullopt.
  if (found < 0 && errno == EINTR) return std::nullopt;
  if (found < 0) throw Error("cannot wait for datagrams: " + Problem());
  if (found == 0) return std::nullopt;
  const ssize_t got = ::recv(static_cast<int>(socket_), buffer, size, MSG_TRUNC);
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN) return std::nullopt;
    throw Error("cannot receive a datagram: " + Problem());
  }
  // MSG_TRUNC gives a longer datagram's whole size; what the buffer holds is what counts.
  return std::min(static_cast<std::size_t>(got), size);
}

void SendDatagram(const std::string& address, std::uint16_t port, std::string_view bytes) {
  const sockaddr_in where = AddressOf(address, port);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Error("cannot open a UDP socket: " + Problem());
  const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&where), sizeof where);
  // The text is taken before close, which may set errno itself.
  const std::string problem = sent < 0 ? Problem() : std::string();
  ::close(fd);
  if (sent < 0) throw Error("cannot send to " + Named(address, port) + ": " + problem);
}

void AskToStopOnInterrupt() {
  for (const int signal : {SIGINT, SIGTERM}) {
    // The struct keyword is needed because a function has the same name; the braces zero the
    // flags.
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);  // without SA_RESTART: a wait returns at once
  }
}

bool StopAsked() { return stopAsked.load(); }

}  // namespace corvane::platform
