#pragma once

// The text protocol of rotctld, the rotator daemon of the station's control library: the
// commands sent, the answers read, and the azimuth to send for a bearing.
//
//   "P AZ EL\n"       turns the rotator; answered by "RPRT 0", or "RPRT -N" when refused
//   "p\n"             the position: two lines, azimuth and elevation, or "RPRT -N"
//   "\dump_caps\n"    the rotator's capabilities, "Min Azimuth:\t\t-180.00" and the like among
//                     them, ended by "RPRT 0"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The rotator's range, as rotctld reports it.
struct RotatorLimits {
  double MinAzimuth = 0;
  double MaxAzimuth = 360;
  double MinElevation = 0;
  double MaxElevation = 90;
};

// The "P" command that turns the rotator to an azimuth and elevation.
std::string SetPositionCommand(double azimuth, double elevation);

// The code of a line "RPRT N"; empty for any other line.
std::optional<int> ReportCode(std::string_view line);
// What a negative report code means, in words ("invalid parameter" for -1).
std::string ReportMeaning(int code);

// Reads one number of a "p" answer; throws Error naming the line when it is no number.
double PositionNumber(std::string_view line);

// Reads a limit from a line of a "\dump_caps" answer into `limits`; false for a line that
// gives none.
bool ReadLimitLine(std::string_view line, RotatorLimits& limits);

// A whole text as a number ("." before decimals, blanks around it allowed); empty when it is
// not one.
std::optional<double> PlainNumber(std::string_view text);

// The offset of a rotator whose own 0 is not north, as typed: degrees from -360 to 360. Throws
// Error "'TEXT' is no number of degrees from -360 to 360".
double RotatorOffsetNamed(std::string_view text);

// Where rotctld listens.
struct RotctldAddress {
  std::string Host = "127.0.0.1";
  int Port = 4533;
};
// "HOST:PORT", "HOST" (port 4533) or "[IPV6]:PORT". Throws Error for an empty host or a port
// that is not 1 to 65535.
RotctldAddress RotctldAddressNamed(std::string_view text);

// The azimuth to send for a bearing (0 to 360 degrees from north): the bearing plus `offset`
// (for a rotator whose own 0 is not north, such as -180 for one whose 0 points south), then
// turned by whole circles into the rotator's range, the turn nearest 0 to 360 first. Throws
// Error when no turn of it lies in the range.
double AzimuthFor(double bearing, double offset, const RotatorLimits& limits);

// The elevation to send with an azimuth: 0, or the nearest that the rotator takes.
double LevelElevation(const RotatorLimits& limits);

}  // namespace corvane
