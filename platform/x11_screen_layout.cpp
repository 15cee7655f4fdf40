/*
 * Reads the monitor layout of an X display and watches for its changes. ReadX11ScreenLayout opens
 * a short-lived connection and collects the root size, the RandR monitors and the Xft.dpi scale,
 * then hands them to ScreenLayoutOf. ScreenChangeWatch keeps a connection of its own; the caller
 * polls its fd, then calls TakeChanges to drain it.
 */
#include "platform/x11_screen_layout.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <vector>

#include "model/core/error.h"

namespace pictaro {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

std::string AtomName(Display* display, Atom atom) {
  if (atom == None) return {};
  char* name = XGetAtomName(display, atom);
  if (name == nullptr) return {};
  std::string result = name;
  XFree(name);
  return result;
}

bool HasMonitors(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // XRRGetMonitors needs RandR 1.5. An older server yields no monitors, and ScreenLayoutOf then
  // treats the root as one monitor.
  return XRRQueryExtension(display, &eventBase, &errorBase) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

std::vector<MonitorArea> RandrMonitors(Display* display, Window root) {
  std::vector<MonitorArea> result;
  if (!HasMonitors(display)) return result;
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
  if (monitors == nullptr) return result;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    result.push_back({AtomName(display, m.name), m.x, m.y, m.width, m.height, m.primary != 0});
  }
  XRRFreeMonitors(monitors);
  return result;
}

}  // namespace

std::optional<ScreenLayout> ReadX11ScreenLayout(const std::string& displayName) {
  // An empty name gives no layout, without opening any connection.
  if (displayName.empty()) return std::nullopt;
  DisplayPtr display(XOpenDisplay(displayName.c_str()));
  if (!display) return std::nullopt;
  const int screen = DefaultScreen(display.get());
  // Null when the root carries no resource database, which reads as scale 1.
  const char* resources = XResourceManagerString(display.get());
  return ScreenLayoutOf(DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen),
                        RandrMonitors(display.get(), RootWindow(display.get(), screen)),
                        ScaleOfXftDpi(resources != nullptr ? resources : ""));
}

struct ScreenChangeWatch::Connection {
  DisplayPtr display;
  int eventBase = 0;
};

ScreenChangeWatch::ScreenChangeWatch(const std::string& displayName) {
  // Owned by the unique_ptr until the end, so a throw below closes the display; connection_ takes
  // it only when the watch is complete.
  auto connection = std::make_unique<Connection>();
  connection->display.reset(XOpenDisplay(displayName.c_str()));
  if (!connection->display) {
    throw Error("Cannot open the X display \"" + displayName + "\" to follow its screens");
  }
  Display* display = connection->display.get();
  int errorBase = 0;
  if (!XRRQueryExtension(display, &connection->eventBase, &errorBase)) {
    throw Error("The X display \"" + displayName + "\" has no RandR; screen changes are not followed");
  }
  const Window root = DefaultRootWindow(display);
  XRRSelectInput(display, root,
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // Xft.dpi lives in a property of the root: a changed scale is a screen change too.
  XSelectInput(display, root, PropertyChangeMask);
  XFlush(display);
  connection_ = connection.release();
}

ScreenChangeWatch::~ScreenChangeWatch() { delete connection_; }

int ScreenChangeWatch::fd() const { return ConnectionNumber(connection_->display.get()); }

bool ScreenChangeWatch::TakeChanges() {
  Display* display = connection_->display.get();
  // With False, the server creates the atom when it does not exist yet.
  const Atom resourceManager = XInternAtom(display, "RESOURCE_MANAGER", False);
  bool changed = false;
  // Every queued event is taken. Events that Xlib has already read off the socket no longer make
  // fd() readable, so any left behind would wait for the next unrelated wake.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // RandR events are numbered from eventBase; RRNotify carries the CRTC and output changes
    // selected in the constructor.
    const int type = event.type - connection_->eventBase;
    if (type == RRScreenChangeNotify || type == RRNotify) {
      // Updates Xlib's idea of the screen size, which DisplayWidth and DisplayHeight report.
      XRRUpdateConfiguration(&event);
      changed = true;
    } else if (event.type == PropertyNotify && event.xproperty.atom == resourceManager) {
      changed = true;
    }
  }
  return changed;
}

}  // namespace pictaro
