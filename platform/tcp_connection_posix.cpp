/*
 * Carries the bytes of a TcpConnection over a non-blocking POSIX socket; connecting, sending and
 * receiving wait in poll against a deadline. The constructor resolves the host and keeps the first
 * socket that connects, which Send and Receive use until the destructor closes it. Receive only
 * appends raw bytes to received_, from which ReadLine cuts the lines.
 */
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "platform/tcp_connection.h"

namespace corvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds left until `deadline`, at least 0.
int MillisecondsLeft(Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left counts as 0 and poll looks without waiting. A passed
  // deadline must give 0 too, because poll takes a negative timeout as no limit.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes; false when the time is up.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    // The time left is computed anew on each pass, so a signal that interrupts poll does not
    // lengthen the wait.
    const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) throw Error(std::strerror(errno));
  }
}

// A connected socket to one of the addresses, or -1 with `reason` set.
int ConnectTo(const addrinfo* address, Clock::time_point deadline, std::string& reason) {
  const int fd =
      ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) return fd;
  // A non-blocking connect normally ends up here, with the attempt still under way.
  if (errno == EINPROGRESS) {
    if (!WaitFor(fd, POLLOUT, deadline)) {
      reason = "no answer in time";
      ::close(fd);
      return -1;
    }
    // Writable means only that the attempt is over; SO_ERROR is 0 if it succeeded and otherwise
    // holds the cause.
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error == 0) return fd;
    reason = std::strerror(error);
  } else {
    reason = std::strerror(errno);
  }
  ::close(fd);
  return -1;
}

}  // namespace

struct TcpConnection::Socket {
  int fd = -1;
};

TcpConnection::TcpConnection(const std::string& host, int port, std::chrono::milliseconds timeout)
    : socket_(std::make_unique<Socket>()),
      peer_(host + ":" + std::to_string(port)),
      timeout_(timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) throw Error("Cannot connect to " + peer_ + ": " + ::gai_strerror(status));
  const Clock::time_point deadline = Clock::now() + timeout_;
  std::string reason;
  // The addresses share one deadline: of 5000 ms, a first address that refuses after 2000 ms
  // leaves 3000 ms to the next. `reason` ends up with the last failure.
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    socket_->fd = ConnectTo(address, deadline, reason);
    if (socket_->fd >= 0) break;
  }
  ::freeaddrinfo(found);
  if (socket_->fd < 0) throw Error("Cannot connect to " + peer_ + ": " + reason);
}

TcpConnection::~TcpConnection() {
  if (socket_->fd >= 0) ::close(socket_->fd);
}

void TcpConnection::Send(std::string_view text) {
  const Clock::time_point deadline = Clock::now() + timeout_;
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error; otherwise SIGPIPE
    // would by default end the program.
    const ssize_t sent = ::send(socket_->fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      text.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socket_->fd, POLLOUT, deadline)) {
      continue;
    }
    throw Error("Cannot send to " + peer_ + ": " + std::strerror(errno));
  }
}

bool TcpConnection::Receive(Clock::time_point deadline) {
  if (!WaitFor(socket_->fd, POLLIN, deadline)) return false;
  char buffer[4096];
  const ssize_t got = ::recv(socket_->fd, buffer, sizeof buffer, 0);
  if (got == 0) throw Error(peer_ + " closed the connection");
  if (got < 0) {
    // Nothing was read, but the time is not up: true lets ReadLine call again with the same
    // deadline, where false would be reported as no answer.
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return true;
    throw Error("Cannot read from " + peer_ + ": " + std::strerror(errno));
  }
  received_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace corvane::platform
