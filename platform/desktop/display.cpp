#include "platform/desktop/display.h"

#include <cstdlib>

namespace corvane::platform {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() {
  // A forced platform (offscreen, vnc, eglfs, ...) needs no display server; Qt reports its own
  // failures for those.
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace corvane::platform
