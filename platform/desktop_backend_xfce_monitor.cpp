// The X side of the XFCE backend: which monitor and workspace are on screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <string>

#include "platform/desktop_backend_xfce.h"

namespace pictaro {
namespace {

// These deleters let std::unique_ptr release the display, the screen resources and the output info
// on every return path, early returns included.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ResourcesFreer {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct OutputInfoFreer {
  void operator()(XRROutputInfo* info) const { XRRFreeOutputInfo(info); }
};
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputInfoFreer>;

// An output counts as lit only when it is connected and has a CRTC assigned. For any other output
// the info is freed here and null comes back.
OutputInfo LitOutput(Display* display, XRRScreenResources* resources, RROutput output) {
  if (output == None) return nullptr;  // asking X about it would end the process
  OutputInfo info(XRRGetOutputInfo(display, resources, output));
  if (info && info->connection == RR_Connected && info->crtc != 0) return info;
  return nullptr;
}

std::string OutputName(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return "0";
  const Window root = DefaultRootWindow(display);
  std::unique_ptr<XRRScreenResources, ResourcesFreer> resources(
      XRRGetScreenResourcesCurrent(display, root));
  if (!resources) return "0";
  // The primary output is tried first. Only when it is unset or unlit does the loop take the first
  // lit output in the server's order, and "0" stands for none.
  OutputInfo chosen = LitOutput(display, resources.get(), XRRGetOutputPrimary(display, root));
  for (int i = 0; !chosen && i < resources->noutput; ++i) {
    chosen = LitOutput(display, resources.get(), resources->outputs[i]);
  }
  return chosen ? std::string(chosen->name, static_cast<std::size_t>(chosen->nameLen)) : "0";
}

long CurrentWorkspace(Display* display) {
  // Passing True keeps the atom from being created, so None means no client has ever set the
  // property and workspace 0 is used.
  const Atom property = XInternAtom(display, "_NET_CURRENT_DESKTOP", True);
  if (property == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long workspace = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1) {
    // Xlib returns format-32 items as longs, so one long is read, but only after type, format and
    // count have all matched.
    workspace = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return workspace;
}

}  // namespace

std::string CurrentXfceBackdrop(const std::string& displayName) {
  std::string monitor = "0";
  long workspace = 0;
  if (!displayName.empty()) {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
    if (display) {
      monitor = OutputName(display.get());
      workspace = CurrentWorkspace(display.get());
    }
  }
  // Output "HDMI-1" on workspace 2 gives "/backdrop/screen0/monitorHDMI-1/workspace2". An empty
  // display name, or a display that cannot be opened, gives monitor0 and workspace0.
  return "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace);
}

}  // namespace pictaro
