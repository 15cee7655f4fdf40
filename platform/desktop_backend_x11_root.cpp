#include "platform/desktop_backend_x11_root.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <optional>

#include "model/core/error.h"

namespace pictaro {
namespace {

// X reports errors through one process-wide handler whose default ends the process; a stale
// pixmap id left by another setter must not do that.
int g_firstError = 0;

constexpr char kOwnPixmapProperty[] = "_PICTARO_ROOTPMAP_ID";

int RecordError(Display*, XErrorEvent* event) {
  if (g_firstError == 0) g_firstError = event->error_code;
  return 0;
}

class ErrorTrap {
 public:
  ErrorTrap() : previous_(XSetErrorHandler(RecordError)) { g_firstError = 0; }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; the first error code among them, or 0.
  int take(Display* display) {
    XSync(display, False);
    const int error = g_firstError;
    g_firstError = 0;
    return error;
  }

 private:
  XErrorHandler previous_;
};

// Holds other clients off while the root's pixmap properties are read: a setter changes the three
// of them under a grab too, so a reader never sees a new picture without its mark (and takes it
// for another program's picture) or the mark of a picture that is gone.
class ServerGrab {
 public:
  explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~ServerGrab() {
    XUngrabServer(display_);
    XFlush(display_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* display_;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct Channel {
  unsigned long mask;
  int shift;
  int bits;
};

Channel ChannelOf(unsigned long mask) {
  return {mask, std::countr_zero(mask), std::popcount(mask)};
}

unsigned long Scaled(std::uint8_t value, const Channel& channel) {
  const unsigned long top = (1ul << channel.bits) - 1;
  return ((value * top + 127) / 255) << channel.shift & channel.mask;
}

void FillImage(XImage* image, const Bitmap& picture, const Visual* visual) {
  const Channel red = ChannelOf(visual->red_mask);
  const Channel green = ChannelOf(visual->green_mask);
  const Channel blue = ChannelOf(visual->blue_mask);
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint8_t* bgr = row + 3 * x;
      XPutPixel(image, x, y, Scaled(bgr[2], red) | Scaled(bgr[1], green) | Scaled(bgr[0], blue));
    }
  }
}

Pixmap PixmapOf(Display* display, Window root, const Bitmap& picture) {
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(picture.width()),
                               static_cast<unsigned>(picture.height()), 32, 0);
  if (image == nullptr) throw Error("The X server's screen format cannot hold a picture");
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * picture.height()));
  if (image->data == nullptr) {
    XDestroyImage(image);
    throw Error("No memory for the desktop picture");
  }
  FillImage(image, picture, visual);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(picture.width()),
                                      static_cast<unsigned>(picture.height()),
                                      static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(picture.width()),
            static_cast<unsigned>(picture.height()));
  XFreeGC(display, gc);
  XDestroyImage(image);
  return pixmap;
}

std::optional<Pixmap> PixmapProperty(Display* display, Window root, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<Pixmap> pixmap;
  if (XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1) {
    pixmap = *reinterpret_cast<Pixmap*>(data);
  }
  if (data != nullptr) XFree(data);
  return pixmap;
}

void SetPixmapProperty(Display* display, Window root, Atom property, Pixmap pixmap) {
  XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pixmap), 1);
}

std::uint8_t Channel8(unsigned long pixel, const Channel& channel) {
  const unsigned long top = (1ul << channel.bits) - 1;
  const unsigned long value = (pixel & channel.mask) >> channel.shift;
  return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

Bitmap PixelsOf(XImage* image, const Visual* visual, int width, int height) {
  const Channel red = ChannelOf(visual->red_mask);
  const Channel green = ChannelOf(visual->green_mask);
  const Channel blue = ChannelOf(visual->blue_mask);
  Bitmap pixels(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels.row(y);
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[3 * x] = Channel8(pixel, blue);
      row[3 * x + 1] = Channel8(pixel, green);
      row[3 * x + 2] = Channel8(pixel, red);
    }
  }
  return pixels;
}

}  // namespace

std::optional<ForeignRootPicture> ReadForeignRootPicture(const std::string& displayName) {
  std::unique_ptr<Display, DisplayCloser> owner(XOpenDisplay(displayName.c_str()));
  if (!owner) return std::nullopt;
  Display* display = owner.get();
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor) return std::nullopt;
  const Window root = RootWindow(display, screen);
  const Atom rootId = XInternAtom(display, "_XROOTPMAP_ID", False);
  const Atom esetrootId = XInternAtom(display, "ESETROOT_PMAP_ID", False);
  const Atom ownId = XInternAtom(display, kOwnPixmapProperty, False);
  std::optional<Pixmap> pixmap, own;
  {
    const ServerGrab grab(display);
    pixmap = PixmapProperty(display, root, rootId);
    if (!pixmap) pixmap = PixmapProperty(display, root, esetrootId);
    own = PixmapProperty(display, root, ownId);
  }
  if (!pixmap || *pixmap == None || pixmap == own) return std::nullopt;
  ErrorTrap trap;
  Window ignoredRoot;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  const Status found =
      XGetGeometry(display, *pixmap, &ignoredRoot, &x, &y, &width, &height, &border, &depth);
  if (trap.take(display) != 0 || !found || width == 0 || height == 0 ||
      static_cast<int>(depth) != DefaultDepth(display, screen)) {
    return std::nullopt;  // a stale id: its setter is gone
  }
  XImage* image = XGetImage(display, *pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (trap.take(display) != 0 || image == nullptr) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  ForeignRootPicture picture{*pixmap, PixelsOf(image, visual, static_cast<int>(width),
                                               static_cast<int>(height))};
  XDestroyImage(image);
  return picture;
}

void SetRootPicture(const std::string& displayName,
                    const std::function<Bitmap(int width, int height)>& paint) {
  std::unique_ptr<Display, DisplayCloser> owner(XOpenDisplay(displayName.c_str()));
  if (!owner) throw Error("The X display \"" + displayName + "\" cannot be opened");
  Display* display = owner.get();
  const int screen = DefaultScreen(display);
  if (DefaultVisual(display, screen)->c_class != TrueColor) {
    throw Error("The X display \"" + displayName + "\" has no true-colour screen");
  }
  const Window root = RootWindow(display, screen);
  const Bitmap picture = paint(DisplayWidth(display, screen), DisplayHeight(display, screen));

  ErrorTrap trap;
  const Pixmap pixmap = PixmapOf(display, root, picture);
  if (const int error = trap.take(display); error != 0) {
    XFreePixmap(display, pixmap);
    throw Error("The X server refused the desktop picture (X error " + std::to_string(error) + ")");
  }
  const Atom rootId = XInternAtom(display, "_XROOTPMAP_ID", False);
  const Atom esetrootId = XInternAtom(display, "ESETROOT_PMAP_ID", False);
  const Atom ownId = XInternAtom(display, kOwnPixmapProperty, False);
  // The pixmap stays after this connection closes; the next setter frees it.
  XSetCloseDownMode(display, RetainPermanent);
  XGrabServer(display);
  const auto previous = PixmapProperty(display, root, rootId);
  if (previous && previous == PixmapProperty(display, root, esetrootId)) {
    XKillClient(display, *previous);
    trap.take(display);  // the previous setter's pixmap may be gone already
  }
  SetPixmapProperty(display, root, rootId, pixmap);
  SetPixmapProperty(display, root, esetrootId, pixmap);
  SetPixmapProperty(display, root, ownId, pixmap);
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  if (const int error = trap.take(display); error != 0) {
    XUngrabServer(display);
    throw Error("The X server refused to show the desktop picture (X error " +
                std::to_string(error) + ")");
  }
  // The connection closes with the server still grabbed, and the server lets the grab go only
  // as the connection ends. So no other setter sees this pixmap named while the connection
  // that made it lives: killing the owner of a pixmap it finds named would break that live
  // connection, and Xlib ends a process whose connection breaks.
}

}  // namespace pictaro
