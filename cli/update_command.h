#pragma once

#include "cli/command_line.h"

namespace corvane::cli {

// corvane-cli update: fetches the country file (and Club Log's cty.xml) and rebuilds.
void AddUpdateCommand(Commands& commands);

}  // namespace corvane::cli
