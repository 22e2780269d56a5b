#pragma once

// corvane-cli wsjtx: the decodes that WSJT-X announces over UDP, each with the DX station's
// entity and whether it is new to the operator's log.

#include "cli/command_line.h"

namespace corvane::cli {

void AddWsjtxCommand(Commands& commands);

}  // namespace corvane::cli
