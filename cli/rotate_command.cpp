// corvane-cli rotate: the bearing to a call (short or long path from My Grid) or a bearing in
// degrees, sent to the rotator through rotctld.

#include "cli/rotate_command.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include "base/error.h"
#include "cli/command_line.h"
#include "cli/context.h"
#include "geo/paths.h"
#include "platform/settings_store.h"
#include "platform/station_settings.h"
#include "rotator/rotctld_client.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli rotate [--dir DIR] [--grid LOC] [--long] [--rotctld HOST:PORT]
                          [--offset DEG] [--timeout SECONDS] CALL|DEGREES
      Turns the rotator toward CALL, resolved as resolve does, on the short path from the
      centre of your square (--long: the long path), or to a bearing of DEGREES (0 to 360;
      --long: its reverse). Sends it to rotctld, the rotator daemon of the station's
      control library (start it first, for example: rotctld -m MODEL -r /dev/ttyUSB0),
      after reading the rotator's range from it, and prints what it sent and the position
      rotctld reports just after (the rotator may still be turning).
        --dir DIR      the working folder (its ctylist.txt and cty.plist); by default the
                       current folder
        --grid LOC     your own Maidenhead locator; by default the one the window remembers
        --long         the long path
        --rotctld A    where rotctld listens: HOST:PORT, HOST (port 4533) or [IPV6]:PORT;
                       by default the window's setting RotatorAddress, else 127.0.0.1:4533
        --offset DEG   degrees added to each bearing, for a rotator whose own 0 is not north
                       (-180 for one whose 0 points south); by default the window's setting
                       RotatorOffset, else 0. The sum is turned by whole circles into the
                       rotator's range.
        --timeout S    the longest wait for rotctld, to connect and for each answer, in
                       seconds (default 5)
      Exit status 1 for no rotctld, no answer in time, a refused command (RPRT -N), an
      azimuth outside the rotator's range, or a call without a position.
)";

// The optional fields keep "not given" apart from any value typed, which lets Address and Offset
// fall back to the settings. Both stay text here, so that an option and its setting go through one
// reader and an error can name where the text came from.
struct RotateOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  bool longPath = false;
  std::optional<std::string> rotctld;
  std::optional<std::string> offset;
  double timeoutSeconds = 5;
  std::string target;
};

// Reads an option given, or else its setting, with `read`; a wrong option is wrong usage, a
// wrong setting an error that names it.
template <typename Read>
auto OptionOrSetting(const std::optional<std::string>& option, const char* optionName,
                     const std::string& setting, const char* settingName, Read read) {
  // value_or takes the option whenever it was given, even as an empty text; the setting counts
  // only when the option is absent. So an empty --rotctld gives the default address of Address
  // below, not the one in the settings.
  try {
    return read(option.value_or(setting));
  } catch (const Error& error) {
    if (option) throw UsageError{std::string(optionName) + ": " + error.what()};
    throw Error(std::string("the setting ") + settingName + ": " + error.what());
  }
}

// An empty text, from the setting or the option, never reaches the parser: it gives a
// default-constructed address.
RotctldAddress Address(const RotateOptions& options, const platform::StationSettings& settings) {
  return OptionOrSetting(options.rotctld, "--rotctld", settings.RotatorAddress, "RotatorAddress",
                         [](const std::string& text) {
                           return text.empty() ? RotctldAddress{} : RotctldAddressNamed(text);
                         });
}

double Offset(const RotateOptions& options, const platform::StationSettings& settings) {
  return OptionOrSetting(
      options.offset, "--offset", settings.RotatorOffset, "RotatorOffset",
      [](const std::string& text) { return text.empty() ? 0.0 : RotatorOffsetNamed(text); });
}

// Fixed notation keeps both decimals, so 90 becomes "90.00", where a stream with its default
// format would write "90". snprintf is bound to the buffer's size and cuts a longer text rather
// than overrunning it.
std::string TwoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The bearing to the target and what it is, for the first line.
struct Aim {
  // Degrees, before the rotator's offset is applied.
  double Bearing = 0;
  std::string Description;
};

// Degrees are tried first, so a number from 0 to 360 needs neither a country list nor a locator.
// Any other text, 400 included, goes on to be resolved as a call. Every failure on that way throws
// Error, so a returned Aim always has a bearing that can be sent.
Aim AimAt(const RotateOptions& options) {
  const char* path = options.longPath ? "long path" : "short path";
  if (const auto degrees = TypedDegrees(options.target)) {
    Aim aim;
    // The reverse of 90 is 270; 270 + 180 = 450 comes back as 90, and 180 gives 0 rather than 360.
    // Without --long a typed 360 stays 360.
    aim.Bearing = options.longPath ? std::fmod(*degrees + 180, 360) : *degrees;
    aim.Description = options.target + " degrees" + (options.longPath ? ", long path" : "");
    return aim;
  }
  // Only the position counts: the zones of cty.plist are not read.
  const Context context(options.dir);
  // Checked before the call is resolved: without a locator there is no point to measure the
  // bearing from, whatever the call turns out to be.
  const std::string myGrid = MyGridForBearings(options.grid);
  if (myGrid.empty()) {
    throw Error(
        "no locator of your own for the bearing: give --grid LOC or set My Grid in the "
        "window");
  }
  const Resolution r = Resolver(context.list).Resolve(options.target);
  // Only a Resolved call goes on. The message carries the status, and the resolver's reason in
  // brackets when it gives one.
  if (r.Status != ResolutionStatus::Resolved) {
    throw Error("call '" + options.target + "': " + std::string(StatusText(r.Status)) +
                (r.Reason.empty() ? "" : " (" + r.Reason + ")"));
  }
  // Both coordinates are optional even for a resolved call, and both must be present before they
  // are dereferenced below.
  if (!r.Lat || !r.Long) {
    throw Error("call '" + options.target + "': " + r.Country + " has no position");
  }
  const Paths paths = PathsFrom(myGrid, *r.Lat, *r.Long);
  Aim aim;
  aim.Bearing = options.longPath ? paths.LongBearing : paths.ShortBearing;
  aim.Description = options.target + ", " + r.Country + ", " + path + " from " + myGrid;
  return aim;
}

int Rotate(const RotateOptions& options) {
  // The settings are needed only when --rotctld or --offset is missing. With both given, empty
  // settings take their place and Address and Offset use the options alone.
  const platform::StationSettings settings =
      options.rotctld && options.offset ? platform::StationSettings{}
                                        : platform::ReadStationSettings(platform::SettingsStore());
  // Address and offset are read before the target, so a malformed one is reported before the
  // country list is loaded and before anything is printed or sent.
  const RotctldAddress address = Address(options, settings);
  const double offset = Offset(options, settings);
  const Aim aim = AimAt(options);
  // Flushed before the rotator is contacted: the user sees the target during the wait, and these
  // lines are already out if TurnToBearing throws. The bearing shown is the one before the offset.
  std::cout << "target: " << aim.Description << "\n"
            << "bearing: " << aim.Bearing << "\n"
            << std::flush;
  // The option's check keeps the value between 0.1 and 600 seconds, thus 100 to 600000 ms.
  // Rounding, not truncating, keeps a product just below a whole number from losing a millisecond.
  const auto timeout = std::chrono::milliseconds(std::llround(options.timeoutSeconds * 1000));
  // Bearing and offset are passed apart, not summed here; the command that results comes back in
  // the turn and is printed as sent.
  const RotatorTurn turn = TurnToBearing(address, timeout, aim.Bearing, offset);
  std::cout << "sent: " << turn.Command << " to rotctld at " << turn.Peer
            << (turn.LimitsKnown ? "" : " (it told no range; 0 to 360 assumed)") << "\n"
            << "position: " << TwoDecimals(turn.Reported.Azimuth) << ' '
            << TwoDecimals(turn.Reported.Elevation) << '\n';
  return kSuccess;
}

}  // namespace

// Both ends are included, so 0 and 360 are each accepted. A number outside them, such as -5 or
// 361, gives the same empty result as a text that is no number, and AimAt then treats it as a
// call.
std::optional<double> TypedDegrees(std::string_view text) {
  const auto value = PlainNumber(text);
  if (!value || *value < 0 || *value > 360) return std::nullopt;
  return *value;
}

// The options are bound to the fields by reference and filled when the command line is parsed,
// after this function has returned. The shared pointer held by the callback keeps the struct alive
// until then and through the run.
void AddRotateCommand(Commands& commands) {
  auto options = std::make_shared<RotateOptions>();
  CLI::App& command =
      commands.Add("rotate", "turns the rotator toward a call or a bearing, through rotctld",
                   kUsageText, [options] { return Rotate(*options); });
  AddDirOption(command, options->dir);
  command.add_option("--grid", options->grid, "your own Maidenhead locator")->check(LocatorCheck());
  command.add_flag("--long", options->longPath, "the long path");
  // The last of an option given twice counts, so that a script's default can be overridden.
  command.add_option("--rotctld", options->rotctld, "rotctld's HOST:PORT")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--offset", options->offset, "degrees added to each bearing")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Both limits are allowed. Rotate relies on this check for a positive wait when it converts to
  // milliseconds.
  command.add_option("--timeout", options->timeoutSeconds, "seconds to wait for rotctld")
      ->check(CLI::Range(0.1, 600.0));
  command.add_option("CALL|DEGREES", options->target, "a call or a bearing in degrees")->required();
}

}  // namespace corvane::cli
