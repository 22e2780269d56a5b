/*
 * Builds rotctld commands and parses its answers, typed offsets and addresses, without touching a
 * connection. Number parsing goes through PlainNumber or from_chars and must use up the whole
 * text, so trailing characters make it fail instead of being dropped. AzimuthFor and
 * LevelElevation then fit the wanted direction into the limits that ReadLimitLine filled in.
 */
#include "rotator/rotctld_protocol.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/ascii.h"
#include "base/error.h"

namespace corvane {

namespace {

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

std::optional<double> PlainNumber(std::string_view text) {
  text = Trim(text);
  // from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12x" fails on the end check; "inf" and "nan" do parse, and isfinite turns them away.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string SetPositionCommand(double azimuth, double elevation) {
  return "P " + Degrees(azimuth) + " " + Degrees(elevation) + "\n";
}

std::optional<int> ReportCode(std::string_view line) {
  line = Trim(line);
  if (!line.starts_with("RPRT ")) return std::nullopt;
  line.remove_prefix(5);
  int code = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), code);
  // "RPRT 0 ok" is no report, since the code must reach the end of the line.
  if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return code;
}

std::string ReportMeaning(int code) {
  // The library's error codes, negated in the reports.
  static constexpr const char* kMeanings[] = {
      "no error",
      "invalid parameter",
      "invalid configuration",
      "out of memory",
      "not implemented",
      "communication timed out",
      "input or output error",
      "internal error",
      "protocol error",
      "command rejected by the rotator",
      "argument truncated",
      "function not available",
      "target not available",
      "bus error",
      "bus busy",
      "invalid argument",
      "invalid VFO",
      "argument out of domain",
  };
  const int index = -code;
  // Code -1 becomes index 1, "invalid parameter", and -17 is the last with words. Code -18, or a
  // positive one, falls through to "error N".
  if (index >= 0 && index < static_cast<int>(std::size(kMeanings))) return kMeanings[index];
  return "error " + std::to_string(code);
}

double PositionNumber(std::string_view line) {
  if (const auto value = PlainNumber(line)) return *value;
  throw Error("rotctld answered 'p' with '" + std::string(line) + "', which is no position");
}

bool ReadLimitLine(std::string_view line, RotatorLimits& limits) {
  struct Name {
    std::string_view label;
    // A pointer to member lets one loop fill whichever of the four limits the label names.
    double RotatorLimits::*member;
  };
  static constexpr Name kNames[] = {{"Min Azimuth:", &RotatorLimits::MinAzimuth},
                                    {"Max Azimuth:", &RotatorLimits::MaxAzimuth},
                                    {"Min Elevation:", &RotatorLimits::MinElevation},
                                    {"Max Elevation:", &RotatorLimits::MaxElevation}};
  for (const Name& name : kNames) {
    if (!line.starts_with(name.label)) continue;
    const auto value = PlainNumber(line.substr(name.label.size()));
    // A known label with an unreadable number leaves its limit as it was.
    if (!value) return false;
    limits.*name.member = *value;
    return true;
  }
  return false;
}

double RotatorOffsetNamed(std::string_view text) {
  const auto value = PlainNumber(text);
  if (!value || std::fabs(*value) > 360) {
    throw Error("'" + std::string(text) + "' is no number of degrees from -360 to 360");
  }
  return *value;
}

RotctldAddress RotctldAddressNamed(std::string_view text) {
  RotctldAddress address;
  // Returns the Error for the caller to throw, so each exit stays visible where it happens.
  const auto wrong = [text](const std::string& why) {
    return Error("'" + std::string(text) + "' is no rotctld address (HOST:PORT): " + why);
  };
  std::string_view host = text;
  std::string_view port;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) throw wrong("no ']' after the IPv6 address");
    // The port is cut out before `host` is overwritten. "[::1]:4533" has its ']' at index 4, which
    // gives the port part ":4533" and the host "::1".
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!port.empty() && !port.starts_with(':')) throw wrong("no ':' before the port");
    if (!port.empty()) port.remove_prefix(1);
  } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    // The last colon parts host from port, so an IPv6 address needs its brackets.
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty()) throw wrong("the host is empty");
  address.Host = std::string(host);
  // "host" and "[::1]" keep the default port, but "host:" comes in here and is refused, because a
  // colon promises a port.
  if (!port.empty() || text.ends_with(':')) {
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 ||
        number > 65535) {
      throw wrong("the port is not 1 to 65535");
    }
    address.Port = number;
  }
  return address;
}

double AzimuthFor(double bearing, double offset, const RotatorLimits& limits) {
  // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again to
  // land in 0 to below 360. Bearing 10 with offset -180 gives -170, then 190.
  const double wanted = std::fmod(std::fmod(bearing + offset, 360.0) + 360.0, 360.0);
  // The order decides which turn wins when several fit. In a range of 0 to 450, a wanted 90 is
  // sent as 90, not 450; in -180 to 180, a wanted 190 fails unturned and is sent as -170.
  for (const double turn : {0.0, -360.0, 360.0, 720.0, -720.0}) {
    const double azimuth = wanted + turn;
    // A hundredth of a degree of slack for limits that rotctld rounds when it prints them.
    if (azimuth >= limits.MinAzimuth - 0.005 && azimuth <= limits.MaxAzimuth + 0.005) {
      return azimuth;
    }
  }
  std::string message = "Azimuth " + Degrees(wanted) + " (bearing " + Degrees(bearing);
  if (offset != 0) message += ", offset " + Degrees(offset);
  throw Error(message + ") is outside the rotator's range, " + Degrees(limits.MinAzimuth) + " to " +
              Degrees(limits.MaxAzimuth));
}

double LevelElevation(const RotatorLimits& limits) {
  // A range of 5 to 90 gives 5, and one of -20 to -5 gives -5.
  if (limits.MinElevation > 0) return limits.MinElevation;
  if (limits.MaxElevation < 0) return limits.MaxElevation;
  return 0;
}

}  // namespace corvane
