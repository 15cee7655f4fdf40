#include "hook/desktop_click_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xinput.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hook/desktop_surface.h"
#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "platform/message_port.h"

namespace pictaro {
namespace {

// XInput 2.1 delivers raw events to the root window even while another client grabs the
// pointer; 2.2 is what every current server offers.
constexpr std::uint32_t kInputMajor = 2;
constexpr std::uint32_t kInputMinor = 2;
constexpr std::uint32_t kFirstButton = 1;

void FreeError(xcb_generic_error_t* error) { std::free(error); }

}  // namespace

DesktopClickWatcher::DesktopClickWatcher() {
  try {
    Connect();
    SelectRawButtonPresses();
    surface_ = std::make_unique<DesktopSurface>(connection_, root_);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw Error(std::string("Cannot create the pipe that stops the click watcher: ") +
                  std::strerror(errno));
    }
    stopRead_ = fds[0];
    stopWrite_ = fds[1];
    thread_ = std::thread([this] { Run(); });
  } catch (...) {
    CloseAll();
    throw;
  }
}

DesktopClickWatcher::~DesktopClickWatcher() {
  if (thread_.joinable()) {
    const char stop = 1;
    // The pipe is empty and large: the byte always fits, and a full pipe would wake it anyway.
    [[maybe_unused]] const ssize_t written = write(stopWrite_, &stop, 1);
    thread_.join();
  }
  CloseAll();
}

void DesktopClickWatcher::Connect() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    const char* display = std::getenv("DISPLAY");
    throw Error("Cannot connect to the X display \"" + std::string(display ? display : "") + "\"");
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) throw Error("The X display has no screen " + std::to_string(screenNumber));
  root_ = screens.data->root;
}

void DesktopClickWatcher::SelectRawButtonPresses() {
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
  if (input == nullptr || !input->present) {
    throw Error("The X server lacks the XInput extension that reports clicks");
  }
  inputOpcode_ = input->major_opcode;

  xcb_generic_error_t* error = nullptr;
  xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
      connection_, xcb_input_xi_query_version(connection_, kInputMajor, kInputMinor), &error);
  FreeError(error);
  const bool recent = version != nullptr &&
                      (version->major_version > kInputMajor ||
                       (version->major_version == kInputMajor && version->minor_version >= 1));
  std::free(version);
  if (!recent) throw Error("The X server's XInput extension is older than 2.1");

  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
  error = xcb_request_check(connection_,
                            xcb_input_xi_select_events_checked(connection_, root_, 1, &selection.head));
  if (error != nullptr) {
    FreeError(error);
    throw Error("The X server refused to report raw button presses");
  }
}

void DesktopClickWatcher::Run() {
  pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stopRead_, POLLIN, 0}};
  for (;;) {
    // Replies awaited while handling a press may have queued further events: take them all
    // before sleeping, because they no longer make the socket readable.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // Nothing may escape the thread: it would end the program that loaded the library.
      try {
        HandleEvent(*event);
      } catch (...) {
        DebugTraceUnknown("desktop click watcher: a click was dropped");
      }
      std::free(event);
    }
    // A lost connection ends the watching; Corvana goes on without desktop clicks.
    if (xcb_connection_has_error(connection_)) return;
    xcb_flush(connection_);
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
  }
}

void DesktopClickWatcher::HandleEvent(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return;
  const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  if (generic.extension != inputOpcode_ || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS) return;
  const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
  if (press.detail != kFirstButton) return;
  const std::optional<ScreenPoint> point = surface_->PointerOnDesktop();
  if (!point) return;
  // Nobody listening (Corvana is ending) loses the click, as it should.
  PostPortMessage(kCorvanaPortName, PortMessage{WM_DESKTOPCLICK, point->x, point->y});
}

void DesktopClickWatcher::CloseAll() {
  surface_.reset();
  if (connection_ != nullptr) xcb_disconnect(connection_);
  connection_ = nullptr;
  if (stopRead_ >= 0) close(stopRead_);
  if (stopWrite_ >= 0) close(stopWrite_);
  stopRead_ = stopWrite_ = -1;
}

}  // namespace pictaro
