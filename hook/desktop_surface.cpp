#include "hook/desktop_surface.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/core/error.h"

namespace pictaro {
namespace {

// A window manager nests the client in a frame or two; a desktop window lies only a few levels
// below the root. The bound keeps a pathological tree from holding the watcher.
constexpr int kMaxWindowDepth = 8;

// XCB hands out replies allocated with malloc.
struct FreeDeleter {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_generic_error_t* error = nullptr;
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, &error));
  std::free(error);
  if (!reply) throw Error(std::string("The X server did not name the atom ") + name);
  return reply->atom;
}

}  // namespace

DesktopSurface::DesktopSurface(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection),
      root_(root),
      windowType_(InternAtom(connection, "_NET_WM_WINDOW_TYPE")),
      windowTypeDesktop_(InternAtom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP")),
      wmState_(InternAtom(connection, "WM_STATE")) {}

std::optional<ScreenPoint> DesktopSurface::PointerOnDesktop() const {
  xcb_generic_error_t* error = nullptr;
  ReplyPtr<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), &error));
  std::free(error);
  if (!pointer || !pointer->same_screen) return std::nullopt;
  const ScreenPoint point{pointer->root_x, pointer->root_y};
  if (pointer->child == XCB_WINDOW_NONE) return point;

  // Walk down the windows under the pointer to the client window: the desktop type is set on the
  // client, which a window manager may have put into a frame.
  xcb_window_t window = pointer->child;
  for (int depth = 0; depth < kMaxWindowDepth && window != XCB_WINDOW_NONE; ++depth) {
    if (IsDesktopWindow(window)) return point;
    if (IsClientWindow(window)) return std::nullopt;
    window = ChildUnderPointer(window);
  }
  return std::nullopt;
}

bool DesktopSurface::IsDesktopWindow(xcb_window_t window) const {
  return HasAtomInProperty(window, windowType_, windowTypeDesktop_);
}

// Window managers put WM_STATE on the client windows they manage; below one there is only the
// client's own inner windows.
bool DesktopSurface::IsClientWindow(xcb_window_t window) const {
  return HasProperty(window, wmState_);
}

bool DesktopSurface::HasAtomInProperty(xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t wanted) const {
  // A window may list a handful of types; 32 is far more than any desktop writes.
  constexpr std::uint32_t kMaxAtoms = 32;
  xcb_generic_error_t* error = nullptr;
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ATOM, 0, kMaxAtoms),
      &error));
  std::free(error);  // the window may be gone already: that is no desktop
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == wanted) return true;
  }
  return false;
}

bool DesktopSurface::HasProperty(xcb_window_t window, xcb_atom_t property) const {
  xcb_generic_error_t* error = nullptr;
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
      &error));
  std::free(error);
  return reply && reply->type != XCB_ATOM_NONE;
}

xcb_window_t DesktopSurface::ChildUnderPointer(xcb_window_t window) const {
  xcb_generic_error_t* error = nullptr;
  ReplyPtr<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), &error));
  std::free(error);
  if (!pointer || !pointer->same_screen) return XCB_WINDOW_NONE;
  return pointer->child;
}

}  // namespace pictaro
