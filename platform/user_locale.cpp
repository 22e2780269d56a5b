/*
 * Picks the locale name from the environment, going from the overriding variable to the general
 * one and taking the first that has text.
 */
#include "platform/user_locale.h"

#include <cstdlib>

namespace corvane::platform {

std::string UserLocaleName(LocaleCategory category) {
  const char* categoryVariable = category == LocaleCategory::Collate   ? "LC_COLLATE"
                                 : category == LocaleCategory::Numeric ? "LC_NUMERIC"
                                                                       : "LC_TIME";
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset, so the search goes on.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace corvane::platform
