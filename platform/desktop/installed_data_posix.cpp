/*
 * Returns a folder fixed at compile time, its literal joined to the slash.
 */
#include "platform/desktop/desktop.h"

namespace corvane::platform {

std::string InstalledDataFolder() { return CORVANE_INSTALLED_DATA_FOLDER "/"; }

}  // namespace corvane::platform
