#pragma once

#include <string>

namespace corvane::platform {

enum class LocaleCategory { Collate, Numeric, Time };

// The name of the user's locale for one category, as the environment sets it: LC_ALL, then the
// category's own variable, then LANG; "C" when none is set.
std::string UserLocaleName(LocaleCategory category);

}  // namespace corvane::platform
