#pragma once

// corvane-cli rotate: turns the station's rotator through rotctld toward a call or a bearing.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::cli {

class Commands;

// The bearing of a target typed as degrees (0 to 360, a "." before decimals); empty for a text
// that is no number, such as a call.
std::optional<double> TypedDegrees(std::string_view text);

void AddRotateCommand(Commands& commands);

}  // namespace corvane::cli
