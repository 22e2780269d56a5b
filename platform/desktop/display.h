#pragma once

// Whether the window can open at all, asked before Qt loads its platform plugin.

namespace corvane::platform {

// True when a display server is named (DISPLAY for X11, WAYLAND_DISPLAY for Wayland) or a Qt
// platform is forced with QT_QPA_PLATFORM; an empty variable counts as unset.
bool DisplayAvailable();

}  // namespace corvane::platform
