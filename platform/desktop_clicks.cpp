/*
 * Decides from environment values alone whether desktop clicks can be watched, giving a reason
 * text or an empty one.
 */
#include "platform/desktop_clicks.h"

#include <string_view>

namespace pictaro {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

bool IsWaylandSession(const char* waylandDisplay, const char* sessionType) {
  // An empty WAYLAND_DISPLAY counts as unset, while XDG_SESSION_TYPE must be exactly "wayland".
  return IsSet(waylandDisplay) || (sessionType != nullptr && std::string_view(sessionType) == "wayland");
}

std::string CannotHookReason(const char* display, const char* waylandDisplay,
                             const char* sessionType) {
  if (IsWaylandSession(waylandDisplay, sessionType)) {
    return "a Wayland session does not tell other programs about clicks on its desktop";
  }
  if (!IsSet(display)) return "there is no X display (DISPLAY is not set)";
  return {};
}

}  // namespace pictaro
