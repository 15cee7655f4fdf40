#pragma once
// What lies under the pointer: the desktop surface (the root window itself, or a window that a
// desktop program marks as the desktop) or anything else.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace pictaro {

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class DesktopSurface {
 public:
  // Interns the atoms it needs on `connection`, whose screen's root is `root`. Throws Error when
  // the server does not answer.
  DesktopSurface(xcb_connection_t* connection, xcb_window_t root);

  // The pointer's position on the root window when the pointer lies over the desktop surface;
  // nothing when it lies over another window, on another screen, or the server does not answer.
  std::optional<ScreenPoint> PointerOnDesktop() const;

 private:
  bool IsDesktopWindow(xcb_window_t window) const;
  bool IsClientWindow(xcb_window_t window) const;
  bool HasAtomInProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t wanted) const;
  bool HasProperty(xcb_window_t window, xcb_atom_t property) const;
  xcb_window_t ChildUnderPointer(xcb_window_t window) const;

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_atom_t windowType_;
  xcb_atom_t windowTypeDesktop_;
  xcb_atom_t wmState_;
};

}  // namespace pictaro
