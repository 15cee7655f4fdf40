#pragma once
// The monitors of an X display from RandR, and a watch for their changes.
#include <optional>
#include <string>

#include "platform/screen_layout.h"

namespace pictaro {

// The root's size, the RandR monitors (RandR 1.5: what `xrandr --listmonitors` shows, named by
// their monitor or connector name) and the scale of Xft.dpi of X display `displayName`. Nothing
// when the display cannot be opened; a server without RandR 1.5 gives the root as one monitor.
std::optional<ScreenLayout> ReadX11ScreenLayout(const std::string& displayName);

// Follows the RandR changes of an X display's root: resolution, monitors plugged in or out,
// monitors set or removed, the primary one. Its own connection, read without blocking when
// fd() is readable.
class ScreenChangeWatch {
 public:
  // Throws Error when the display cannot be opened or has no RandR.
  explicit ScreenChangeWatch(const std::string& displayName);
  ~ScreenChangeWatch();
  ScreenChangeWatch(const ScreenChangeWatch&) = delete;
  ScreenChangeWatch& operator=(const ScreenChangeWatch&) = delete;

  int fd() const;
  // Reads every waiting event; true when any of them was a screen change.
  bool TakeChanges();

 private:
  struct Connection;
  Connection* connection_ = nullptr;
};

}  // namespace pictaro
