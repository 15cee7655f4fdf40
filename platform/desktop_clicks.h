#pragma once
// Whether this session lets the mouse hook library see clicks on the desktop at all; Corvana
// asks the same to tell the user.
#include <string>

namespace pictaro {

// The reason why desktop clicks cannot be watched, or empty when they can. An X display is
// needed; a Wayland session never shows its desktop's clicks to X clients, even through
// XWayland, so a DISPLAY there does not help. The arguments are the values of DISPLAY,
// WAYLAND_DISPLAY and XDG_SESSION_TYPE, null when unset.
std::string CannotHookReason(const char* display, const char* waylandDisplay,
                             const char* sessionType);

// Whether WAYLAND_DISPLAY and XDG_SESSION_TYPE (null when unset) make this a Wayland session.
bool IsWaylandSession(const char* waylandDisplay, const char* sessionType);

}  // namespace pictaro
