#pragma once

// The records of corvane-cli check, apart from reading the log: what the command and the
// benchmarks share.

#include <vector>

#include "cli/record_output.h"
#include "geo/paths.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"

namespace corvane::cli {

// The fields of a checked QSO's record into `fields`, whose strings keep their capacity.
void CheckRecordFields(const logcheck::QsoCheck& check, const Resolution& resolution,
                       DistanceUnit unit, std::vector<Field>& fields);

}  // namespace corvane::cli
