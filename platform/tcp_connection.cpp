// The lines of a TcpConnection, the same on every system; the system's files receive the bytes.

#include "platform/tcp_connection.h"

#include "base/error.h"

namespace corvane::platform {

std::string TcpConnection::ReadLine() {
  const std::chrono::steady_clock::time_point deadline =
      std::chrono::steady_clock::now() + timeout_;
  for (;;) {
    const std::size_t end = received_.find('\n');
    if (end != std::string::npos) {
      std::string line = received_.substr(0, end);
      received_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (received_.size() > kMaxReceivedLine) {
      throw Error(peer_ + " sent a line longer than " + std::to_string(kMaxReceivedLine) +
                  " bytes");
    }
    if (!Receive(deadline)) {
      throw Error("No answer from " + peer_ + " within " + std::to_string(timeout_.count()) +
                  " ms");
    }
  }
}

}  // namespace corvane::platform
