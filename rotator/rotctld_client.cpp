/*
 * Drives a rotator through rotctld by sending one command at a time over a single TCP connection
 * and reading its answer. Answers carry no mark of the command they belong to, so each must be
 * read to its last line before the next command goes out. TurnToBearing runs the whole sequence:
 * connect, ask for the limits, work out the azimuth, turn, then read the position back.
 */
#include "rotator/rotctld_client.h"

#include "base/error.h"

namespace corvane {

namespace {

// The most lines that a "\dump_caps" answer may take before its report.
constexpr int kMaxCapsLines = 1000;

// Runs in the constructor's initializer list, so a failed connection leaves no client behind.
platform::TcpConnection Connect(const RotctldAddress& address, std::chrono::milliseconds timeout) {
  try {
    return platform::TcpConnection(address.Host, address.Port, timeout);
  } catch (const Error& error) {
    throw Error(std::string(error.what()) +
                "; is rotctld running there (rotctld -m MODEL -r DEVICE -t PORT)?");
  }
}

}  // namespace

RotctldClient::RotctldClient(const RotctldAddress& address, std::chrono::milliseconds timeout)
    : connection_(Connect(address, timeout)) {}

void RotctldClient::CheckReport(const std::string& command, const std::string& line) const {
  const auto code = ReportCode(line);
  if (!code || *code >= 0) return;
  std::string shown = command;
  if (!shown.empty() && shown.back() == '\n') shown.pop_back();
  throw Error("rotctld at " + Peer() + " refused '" + shown + "': RPRT " + std::to_string(*code) +
              " (" + ReportMeaning(*code) + ")");
}

std::string RotctldClient::Ask(const std::string& command) {
  connection_.Send(command);
  std::string line = connection_.ReadLine();
  CheckReport(command, line);
  return line;
}

std::optional<RotatorLimits> RotctldClient::Limits() {
  const std::string command = "\\dump_caps\n";
  connection_.Send(command);
  RotatorLimits limits;
  int azimuthLimits = 0;
  for (int count = 0; count < kMaxCapsLines; ++count) {
    const std::string line = connection_.ReadLine();
    if (const auto code = ReportCode(line)) {
      if (*code < 0) return std::nullopt;  // a rotctld that cannot tell
      break;
    }
    if (ReadLimitLine(line, limits) && line.find("Azimuth") != std::string::npos) {
      ++azimuthLimits;
    }
  }
  // Both azimuth limits must have been read, or a default of 0 or 360 would pass for a reported
  // one. Elevation limits may be missing and then keep their defaults.
  if (azimuthLimits < 2 || limits.MinAzimuth >= limits.MaxAzimuth) return std::nullopt;
  return limits;
}

void RotctldClient::Turn(double azimuth, double elevation) {
  const std::string command = SetPositionCommand(azimuth, elevation);
  const std::string line = Ask(command);
  // An empty code also differs from 0, so a line that is no report throws here too.
  if (ReportCode(line) != 0) {
    throw Error("rotctld at " + Peer() + " answered '" + line + "' to '" +
                command.substr(0, command.size() - 1) + "'");
  }
}

RotatorPosition RotctldClient::Position() {
  RotatorPosition position;
  // Azimuth comes first. A refusal is a single line, which Ask turns into an Error before the
  // second read could wait for a line that never comes.
  position.Azimuth = PositionNumber(Ask("p\n"));
  position.Elevation = PositionNumber(connection_.ReadLine());
  return position;
}

}  // namespace corvane

namespace corvane {

RotatorTurn TurnToBearing(const RotctldAddress& address, std::chrono::milliseconds timeout,
                          double bearing, double offset) {
  RotctldClient client(address, timeout);
  RotatorTurn turn;
  turn.Peer = client.Peer();
  const std::optional<RotatorLimits> limits = client.Limits();
  turn.LimitsKnown = limits.has_value();
  const RotatorLimits range = limits.value_or(RotatorLimits{});
  // Throws when the range cannot be met, before any "P" command is sent.
  turn.Azimuth = AzimuthFor(bearing, offset, range);
  const double elevation = LevelElevation(range);
  turn.Command = SetPositionCommand(turn.Azimuth, elevation);
  turn.Command.pop_back();
  client.Turn(turn.Azimuth, elevation);
  turn.Reported = client.Position();
  return turn;
}

}  // namespace corvane
