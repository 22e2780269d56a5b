#pragma once

// corvane-cli spots: DX-cluster lines on standard input, each spot with its entity and whether
// it is new to the operator's log.

#include "cli/command_line.h"

namespace corvane::cli {

void AddSpotsCommand(Commands& commands);

}  // namespace corvane::cli
