#pragma once
// Which backend a session asks for, before anything is tried.
#include <string>

#include "platform/desktop_backend.h"

namespace pictaro {

// The backend the environment names: PICTARO_DESKTOP_BACKEND when set (lower-cased), else the
// first desktop of XDG_CURRENT_DESKTOP that has a backend, else "x11" with an X display and no
// Wayland, else "headless". May return a name that is no backend when forced.
std::string WantedDesktopBackend(const DesktopEnvironment& environment);

// What stands in when the wanted backend cannot work: "x11" on an X11 session, else "headless".
// On Wayland the X root window is never seen, so painting it would show nothing.
std::string FallbackDesktopBackend(const DesktopEnvironment& environment);

}  // namespace pictaro
