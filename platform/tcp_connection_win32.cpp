/*
 * Carries the bytes of a TcpConnection over a non-blocking Winsock socket; connecting, sending and
 * receiving wait in select against a deadline. The constructor starts Winsock, resolves the host
 * and keeps the first socket that connects, which Send and Receive use until the destructor closes
 * it. Receive only appends raw bytes to received_, from which ReadLine cuts the lines. Error codes
 * come from WSAGetLastError, not errno, and SocketReason turns them into text.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
// winsock2.h before windows.h
#include <windows.h>

#include "base/error.h"
#include "platform/tcp_connection.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Winsock started once for the program's life.
void StartWinsock() {
  // The result is kept as well: after a failed start, later calls throw the same error without
  // trying again.
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0)
    throw Error("Cannot start Windows Sockets (error " + std::to_string(started) + ")");
}

// The system's own text for a Windows Sockets error code.
std::string SocketReason(int error) {
  std::string text = SystemMessage(static_cast<unsigned long>(error));
  if (text.empty()) return "Windows Sockets error " + std::to_string(error);
  return text;
}

// Waits until `socket` is ready to read (or, with `write`, to write or has failed to connect)
// or the deadline passes; false when the time is up.
bool WaitFor(SOCKET socket, bool write, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  const long long micros = left.count() > 0 ? left.count() : 0;
  // Whole seconds and the remainder go in separate fields: 2500000 microseconds become 2 and
  // 500000. A passed deadline gives 0 and 0, which makes select look without waiting.
  timeval wait{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(socket, &ready);
  // Winsock reports a failed non-blocking connect in this set, not among the writable sockets;
  // without it a refused connection would look like one that ran out of time.
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  // Winsock ignores the first argument, which is there for compatibility with Berkeley sockets.
  const int count = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &wait);
  if (count == SOCKET_ERROR) throw Error(SocketReason(WSAGetLastError()));
  return count > 0;
}

// A connected socket to one of the addresses, or INVALID_SOCKET with `reason` set.
SOCKET ConnectTo(const addrinfo* address, Clock::time_point deadline, std::string& reason) {
  const SOCKET s = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
  if (s == INVALID_SOCKET) {
    reason = SocketReason(WSAGetLastError());
    return INVALID_SOCKET;
  }
  u_long nonBlocking = 1;
  // FIONBIO is an unsigned constant beyond the long that ioctlsocket takes.
  ioctlsocket(s, static_cast<long>(FIONBIO), &nonBlocking);
  if (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0) return s;
  // Fetched before any other socket call, which could replace the code.
  const int error = WSAGetLastError();
  if (error == WSAEWOULDBLOCK) {
    if (!WaitFor(s, true, deadline)) {
      reason = "no answer in time";
      closesocket(s);
      return INVALID_SOCKET;
    }
    // select also returns for a failed attempt, so SO_ERROR decides: 0 means connected, anything
    // else is the cause.
    int failure = 0;
    int size = sizeof failure;
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size);
    if (failure == 0) return s;
    reason = SocketReason(failure);
  } else {
    reason = SocketReason(error);
  }
  closesocket(s);
  return INVALID_SOCKET;
}

}  // namespace

struct TcpConnection::Socket {
  // SOCKET is unsigned, so an unused handle is recognised by comparing with INVALID_SOCKET, not by
  // its sign.
  SOCKET handle = INVALID_SOCKET;
};

TcpConnection::TcpConnection(const std::string& host, int port, std::chrono::milliseconds timeout)
    : socket_(std::make_unique<Socket>()),
      peer_(host + ":" + std::to_string(port)),
      timeout_(timeout) {
  // Must precede getaddrinfo, which fails until Winsock is started.
  StartWinsock();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  // On Windows getaddrinfo returns Windows Sockets error codes, so SocketReason can word them.
  if (status != 0) throw Error("Cannot connect to " + peer_ + ": " + SocketReason(status));
  const Clock::time_point deadline = Clock::now() + timeout_;
  std::string reason;
  // The addresses share one deadline, so a slow one leaves less time to those after it; `reason`
  // ends up with the last failure.
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    socket_->handle = ConnectTo(address, deadline, reason);
    if (socket_->handle != INVALID_SOCKET) break;
  }
  freeaddrinfo(found);
  if (socket_->handle == INVALID_SOCKET) throw Error("Cannot connect to " + peer_ + ": " + reason);
}

TcpConnection::~TcpConnection() {
  if (socket_->handle != INVALID_SOCKET) closesocket(socket_->handle);
}

void TcpConnection::Send(std::string_view text) {
  const Clock::time_point deadline = Clock::now() + timeout_;
  while (!text.empty()) {
    // send takes its length as an int, so a piece is at most 1 MiB: 3000000 bytes are offered as
    // 1048576, 1048576 and 902848 when each piece is taken whole. What send does not take stays in
    // `text` for the next pass.
    const int chunk = static_cast<int>(std::min<std::size_t>(text.size(), 1 << 20));
    const int sent = send(socket_->handle, text.data(), chunk, 0);
    if (sent != SOCKET_ERROR) {
      text.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    const int error = WSAGetLastError();
    // A full send buffer is waited out, within the one deadline set for the whole text.
    if (error == WSAEWOULDBLOCK && WaitFor(socket_->handle, true, deadline)) continue;
    throw Error("Cannot send to " + peer_ + ": " + SocketReason(error));
  }
}

bool TcpConnection::Receive(Clock::time_point deadline) {
  if (!WaitFor(socket_->handle, false, deadline)) return false;
  char buffer[4096];
  const int got = recv(socket_->handle, buffer, sizeof buffer, 0);
  if (got == 0) throw Error(peer_ + " closed the connection");
  if (got == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    // No bytes after all, but the time is not up: true lets ReadLine call again with the same
    // deadline.
    if (error == WSAEWOULDBLOCK) return true;
    throw Error("Cannot read from " + peer_ + ": " + SocketReason(error));
  }
  received_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace corvane::platform
