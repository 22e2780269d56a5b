#pragma once

// A connection to rotctld that turns the rotator and reads its position.

#include <chrono>
#include <optional>
#include <string>

#include "platform/tcp_connection.h"
#include "rotator/rotctld_protocol.h"

namespace corvane {

struct RotatorPosition {
  double Azimuth = 0;
  double Elevation = 0;
};

class RotctldClient {
 public:
  // Connects; throws Error as TcpConnection does, adding how to start rotctld.
  RotctldClient(const RotctldAddress& address, std::chrono::milliseconds timeout);

  // The rotator's range from "\dump_caps"; empty when rotctld does not tell it.
  std::optional<RotatorLimits> Limits();
  // Sends "P AZ EL" and reads the report; throws Error "rotctld at HOST:PORT refused 'P ...':
  // RPRT -N (meaning)" when the rotator does not take it.
  void Turn(double azimuth, double elevation);
  // The position that "p" reports now (the rotator may still be turning).
  RotatorPosition Position();

  const std::string& Peer() const { return connection_.Peer(); }

 private:
  // The reply line after sending `command`; throws Error for a negative report.
  std::string Ask(const std::string& command);
  // Throws Error when `line` is a negative report to `command`.
  void CheckReport(const std::string& command, const std::string& line) const;

  platform::TcpConnection connection_;
};

}  // namespace corvane

namespace corvane {

// What TurnToBearing did.
struct RotatorTurn {
  std::string Peer;          // "HOST:PORT"
  std::string Command;       // the "P" command sent, without its line end
  double Azimuth = 0;        // the azimuth sent
  bool LimitsKnown = false;  // whether rotctld told the rotator's range
  RotatorPosition Reported;  // the position "p" reported just after
};

// Connects to rotctld, reads the rotator's range, and turns it to `bearing` (degrees from
// north) with `offset` as AzimuthFor takes it; then reads the position. Throws Error for no
// daemon, a timeout, a refused command and an azimuth outside the range.
RotatorTurn TurnToBearing(const RotctldAddress& address, std::chrono::milliseconds timeout,
                          double bearing, double offset);

}  // namespace corvane
