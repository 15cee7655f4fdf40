#pragma once
// Watches the X server for presses of the first mouse button and tells Corvana about those that
// land on the desktop surface. It runs on a thread of its own with an X connection of its own,
// so it never touches the program's connection or its UI thread: it only posts port messages.
#include <xcb/xcb.h>

#include <memory>
#include <thread>

namespace pictaro {

class DesktopSurface;

class DesktopClickWatcher {
 public:
  // Connects to the X display named by DISPLAY, asks for XInput 2.2 raw button presses on the
  // root window and starts the thread. Throws Error saying why clicks cannot be watched.
  DesktopClickWatcher();
  // Stops the thread and closes the connection.
  ~DesktopClickWatcher();

  DesktopClickWatcher(const DesktopClickWatcher&) = delete;
  DesktopClickWatcher& operator=(const DesktopClickWatcher&) = delete;

 private:
  void Connect();
  void SelectRawButtonPresses();
  void Run();
  void HandleEvent(const xcb_generic_event_t& event);
  void CloseAll();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::uint8_t inputOpcode_ = 0;
  std::unique_ptr<DesktopSurface> surface_;
  int stopRead_ = -1;  // the self-pipe that wakes the thread to end
  int stopWrite_ = -1;
  std::thread thread_;
};

}  // namespace pictaro
