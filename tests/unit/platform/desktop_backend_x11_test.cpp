// The bare X11 backend against a real X server (Xvfb) that the test starts itself; what the
// desktop shows is captured with ImageMagick's `import -window root`.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_x11.h"
#include "platform/desktop_backend_x11_paint.h"
#include "platform/desktop_backend_x11_root.h"

// Xlib's macros (None, Status, ...) must come after GoogleTest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pictaro {
namespace {

// Size of the private Xvfb screen; every capture is compared at this size, and PixmapAlive also
// requires the root pixmap to have it.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
// Packed as 0x00BBGGRR like CaptureRoot's pixels, so the red value of the registry string written
// in SetUp lands in the low byte.
constexpr std::uint32_t kColour = 0x1E140A;  // "10 20 30"

// Every pixel of a test picture differs from its neighbours and from the desktop colour, so a
// picture drawn one pixel off cannot pass.
std::uint32_t ColourOfTest(int x, int y) {
  // Red is x*5 and green is y*7, each kept to a byte, and blue is fixed at 0xC8; for example (3,2)
  // gives 0xC80E0F. Because that blue differs from kColour's 0x1E, no picture pixel can equal the
  // desktop colour.
  return static_cast<std::uint32_t>((x * 5) & 0xFF) | static_cast<std::uint32_t>((y * 7) & 0xFF) << 8 |
         0xC8u << 16;
}

// Fills the picture with ColourOfTest, so any region of a capture can be checked by subtracting
// the offset where the picture should start.
Bitmap TestPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, y, ColourOfTest(x, y));
    }
  }
  return picture;
}

// Captures the root window as 0x00BBGGRR pixels.
Bitmap CaptureRoot(const std::string& display) {
  // Asks ImageMagick to write the root window as a binary 8-bit PPM on standard output.
  const testing::CommandResult capture =
      testing::RunCommand({"import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"});
  std::istringstream in(capture.output);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Skips the single whitespace byte that P6 puts between the maximum value and the raster;
  // without it, every pixel would be read one byte off.
  in.get();
  Bitmap root;
  // Any other format, or a bad header, returns the unallocated Bitmap, which then fails
  // FirstDifference's size check.
  if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return root;
  root.allocate(width, height);
  std::string rgb(static_cast<std::size_t>(width) * height * 3, '\0');
  // The buffer is zero-filled beforehand, so a short capture gives black pixels rather than
  // leftover bytes.
  in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (y * width + x);
      // PPM stores R, G, B in that order; putting R in the low byte gives the 0x00BBGGRR layout.
      root.setPixel(x, y, p[0] | p[1] << 8 | p[2] << 16);
    }
  }
  return root;
}

// "" when `actual` matches `expected(x, y)` everywhere, else the first differing pixel.
template <typename Expected>
std::string FirstDifference(const Bitmap& actual, Expected expected, int width, int height) {
  // Sizes are compared first, so the loop below never reads outside `actual`, and the message
  // reports the real size.
  if (actual.width() != width || actual.height() != height) {
    return "the picture is " + std::to_string(actual.width()) + "x" +
           std::to_string(actual.height());
  }
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (actual.pixel(x, y) != expected(x, y)) {
        std::ostringstream text;
        // std::hex stays set on the stream, so both the actual and the expected value print in
        // hex.
        text << "(" << x << "," << y << ") is " << std::hex << actual.pixel(x, y) << ", not "
             << expected(x, y);
        return text.str();
      }
    }
  }
  return "";
}

// Reads one 32-bit item of a root window property. Because only_if_exists is True, a property name
// that no client has ever interned yields nullopt without creating the atom.
std::optional<Pixmap> RootPixmap(Display* display, const char* property) {
  const Atom atom = XInternAtom(display, property, True);
  if (atom == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<Pixmap> pixmap;
  // Fetches one long from offset 0 without deleting it, and accepts only a single PIXMAP item of
  // format 32; any other type, format or count leaves nullopt.
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1) {
    pixmap = *reinterpret_cast<Pixmap*>(data);
  }
  // Xlib may return data even when the type does not match, so it is freed on every path.
  if (data != nullptr) XFree(data);
  return pixmap;
}

// Global because an Xlib error handler is a bare function with no user data; KeepXError stores the
// last error code here.
int g_xError = 0;
// Records the error instead of letting Xlib's default handler end the test process.
int KeepXError(Display*, XErrorEvent* event) {
  g_xError = event->error_code;
  return 0;
}

// True when the server still holds a pixmap of the screen's size under that id.
bool PixmapAlive(const std::string& displayName, Pixmap pixmap) {
  // A separate connection, so the expected error for a freed pixmap does not reach the caller's
  // display.
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return false;
  // Installed before the request, so a BadDrawable for a freed id is recorded rather than fatal.
  const XErrorHandler previous = XSetErrorHandler(KeepXError);
  g_xError = 0;
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  const bool found = XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
  // Forces a round trip so that any error for XGetGeometry arrives while KeepXError is still
  // installed; without it the error could be delivered after the old handler is back.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  // A reused id that names a drawable of some other size also counts as not alive.
  return found && g_xError == 0 && width == kScreenWidth && height == kScreenHeight;
}

// Each test gets its own Xvfb, temp folder, in-memory registry and backend. Members are
// initialised in declaration order, so server_, folder_ and registry_ must stay above picturePath_
// and backend_, which use them.
class X11Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop colour the backend paints around or instead of the picture; it is the kColour
    // the tests expect.
    registry_.writeString(kColoursKey, "Background", "10 20 30");
    // A 40x30 picture, small enough that centring and tiling both leave visible offsets.
    SaveBmp24(picturePath_, TestPicture(40, 30));
  }
  // Stores the settings in the registry, then paints them. The tests use (0,0) to centre, (0,1) to
  // tile and (2,0) to stretch, as their expectations show.
  void Show(const std::string& path, int style, int tile) {
    backend_.WriteDesktopSettings({path, style, tile});
    backend_.ApplyWallpaper();
  }

  // Xvfb geometry in the form width x height x depth, here "320x200x24".
  testing::PrivateXServer server_{std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"};
  testing::TempFolder folder_;
  std::string picturePath_ = folder_.file("picture.bmp");
  MemoryRegistryStore registry_;
  X11DesktopBackend backend_{registry_, server_.display()};
};

TEST_F(X11Backend, CentredPictureOverTheDesktopColour) {
  Show(picturePath_, 0, 0);
  const Bitmap root = CaptureRoot(server_.display());
  // (320 - 40) div 2 = 140, (200 - 30) div 2 = 85
  EXPECT_EQ(FirstDifference(root, [](int x, int y) {
              // Adding the picture's 40x30 size to the 140,85 offset gives the window where
              // picture pixels are expected.
              const bool inside = x >= 140 && x < 180 && y >= 85 && y < 115;
              return inside ? ColourOfTest(x - 140, y - 85) : kColour;
            }, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, TiledPictureFromTheTopLeftCutAtTheEdges) {
  Show(picturePath_, 0, 1);
  // Tiles start at 0,0: 320/40 gives 8 whole columns, and 200/30 gives 6 whole rows plus 20 pixel
  // rows cut at the bottom edge.
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()),
                            [](int x, int y) { return ColourOfTest(x % 40, y % 30); },
                            kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, CorvanasOwnNumbersTileAScreenSizedPicture) {
  // Same size as the screen, so the expectation is ColourOfTest itself and any offset or scaling
  // fails.
  SaveBmp24(picturePath_, TestPicture(kScreenWidth, kScreenHeight));
  Show(picturePath_, 1, 0);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), ColourOfTest, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, LargerCentredPictureShowsItsTopLeftPart) {
  SaveBmp24(picturePath_, TestPicture(400, 250));
  Show(picturePath_, 0, 0);
  // Centring 400x250 on 320x200 would give offsets of -40,-25, but the expectation is unshifted:
  // the picture is anchored at the top-left and clipped.
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), ColourOfTest, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, StretchedPictureCoversTheScreen) {
  Bitmap plain(4, 4);
  for (int y = 0; y < 4; ++y) {
    // A single colour, so any scaling filter leaves every stretched pixel exactly 0x00FF00.
    for (int x = 0; x < 4; ++x) plain.setPixel(x, y, 0x00FF00);
  }
  SaveBmp24(picturePath_, plain);
  Show(picturePath_, 2, 0);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), [](int, int) { return 0x00FF00u; }, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, MissingOrDamagedPictureShowsThePlainColour) {
  const auto plain = [](int, int) { return kColour; };
  // A missing file must neither throw nor leave an old picture: the whole root is the plain
  // colour.
  Show(folder_.file("missing.bmp"), 0, 1);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), plain, kScreenWidth, kScreenHeight), "");
  // Starts with "BM" but holds no valid bitmap, so decoding fails after the header check.
  WriteFileAtomically(folder_.file("damaged.bmp"), "BM not a picture");
  Show(folder_.file("damaged.bmp"), 0, 1);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), plain, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, RootPixmapIsPublishedAndThePreviousOneFreed) {
  Show(picturePath_, 0, 1);
  Display* display = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(display, nullptr);
  // The backend must publish its pixmap under both property names, with the same id.
  const auto first = RootPixmap(display, "_XROOTPMAP_ID");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(RootPixmap(display, "ESETROOT_PMAP_ID"), first);
  EXPECT_TRUE(PixmapAlive(server_.display(), *first));

  Show(picturePath_, 0, 0);
  const auto second = RootPixmap(display, "_XROOTPMAP_ID");
  ASSERT_TRUE(second.has_value());
  // Each apply makes a new pixmap, and the assertion below shows the old one is freed rather than
  // leaked on the server.
  EXPECT_NE(second, first);
  EXPECT_EQ(RootPixmap(display, "ESETROOT_PMAP_ID"), second);
  EXPECT_TRUE(PixmapAlive(server_.display(), *second));
  EXPECT_FALSE(PixmapAlive(server_.display(), *first));
  XCloseDisplay(display);
}

TEST_F(X11Backend, SameFileRewrittenIsShownAnew) {
  Show(picturePath_, 0, 1);
  // Overwrites the file at the same path with a screen-sized picture; the expectation holds only
  // if the second Show reads the file again instead of keeping the 40x30 tile.
  SaveBmp24(picturePath_, TestPicture(kScreenWidth, kScreenHeight));
  Show(picturePath_, 0, 1);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), ColourOfTest, kScreenWidth, kScreenHeight), "");
}

TEST_F(X11Backend, ValuesThatAreNotNumbersAreAnErrorOfApply) {
  registry_.writeString(kDesktopKey, "Wallpaper", picturePath_);
  // A non-numeric style must make both apply and read throw Error, not fall back to a default.
  registry_.writeString(kDesktopKey, "WallpaperStyle", "centre");
  registry_.writeString(kDesktopKey, "TileWallpaper", "0");
  EXPECT_THROW(backend_.ApplyWallpaper(), Error);
  EXPECT_THROW(backend_.ReadDesktopSettings(), Error);
}

// A root picture of another program (hsetroot here, as feh or nitrogen set theirs): read as a
// capture of its pixels, and put back pixel for pixel after the album covered it.
TEST_F(X11Backend, AnotherProgramsRootPictureComesBackPixelForPixel) {
  // Where the backend stores its capture of another program's root picture; it is passed as the
  // third constructor argument.
  const std::string capture = folder_.file("data/Pictaro/root-picture.png");
  X11DesktopBackend backend(registry_, server_.display(), capture);
  const std::string photo = folder_.file("photo.png");
  SavePng(photo, TestPicture(97, 61));
  // Runs hsetroot on the private display through env, and fails on a non-zero exit.
  const auto setroot = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"env", "DISPLAY=" + server_.display(), "hsetroot"});
    ASSERT_EQ(testing::RunCommand(arguments).exitCode, 0);
  };
  setroot({"-cover", photo});
  // What hsetroot left on screen, the reference for the pixel-for-pixel restore check below.
  const Bitmap before = CaptureRoot(server_.display());
  const auto same = [&before](int x, int y) { return before.pixel(x, y); };

  // While the other program's picture shows, the settings report the capture path with style 0 and
  // tile 0.
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{capture, 0, 0}));
  const std::string album = folder_.file("Pictaro.bmp");
  SaveBmp24(album, TestPicture(kScreenWidth, kScreenHeight));
  // Records the state before the album is painted; nullptr means there is no earlier record to
  // keep.
  const DesktopState record = backend.CaptureState(nullptr, album);
  backend.WriteDesktopSettings({album, 1, 0});
  backend.ApplyWallpaper();
  EXPECT_NE(FirstDifference(CaptureRoot(server_.display()), same, kScreenWidth, kScreenHeight), "");
  EXPECT_EQ(backend.ReadDesktopSettings().path, album);  // Corvana's own picture is no capture

  // Restoring must reproduce `before` exactly, not just a similar picture.
  backend.RestoreState(record, album);
  EXPECT_EQ(FirstDifference(CaptureRoot(server_.display()), same, kScreenWidth, kScreenHeight), "");

  // A picture another program sets later is read as what the desktop shows.
  backend.WriteDesktopSettings({album, 1, 0});
  // The album is shown again, and then another program paints a solid colour over it.
  backend.ApplyWallpaper();
  setroot({"-solid", "#123456"});
  EXPECT_EQ(backend.ReadDesktopSettings().path, capture);
  Bitmap captured;
  ASSERT_TRUE(LoadPictureByExtension(capture, captured));
  // "#123456" packs to 0x563412 because red sits in the low byte.
  EXPECT_EQ(captured.pixel(5, 5), 0x563412u);
}

// Two of Corvana's pictures set at the same moment (the album and a wallpaper the user picks with
// a tool that paints the root the same way) must leave the root naming one picture as both the
// published and Corvana's own: a mix of the two is taken for another program's picture and
// captured as the user's wallpaper.
TEST_F(X11Backend, PicturesSetAtOnceNeverLookLikeAnotherProgramsPicture) {
  // Forks a child that paints the root in one solid colour and exits 0, or 1 if painting throws.
  // _exit keeps the child from running the parent's copied fixture destructors and GoogleTest
  // teardown.
  const auto setInChild = [this](std::uint32_t colour) {
    const pid_t child = fork();
    if (child == 0) {
      try {
        // The callback gets the screen size and must return a picture of that size.
        SetRootPicture(server_.display(), [colour](int width, int height) {
          Bitmap picture(width, height);
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.setPixel(x, y, colour);
          return picture;
        });
      } catch (const std::exception&) {
        _exit(1);
      }
      _exit(0);
    }
    return child;
  };
  // 150 rounds of two concurrent painters make interleaved updates of the root properties likely.
  for (int round = 0; round < 150; ++round) {
    const pid_t first = setInChild(0x0000FF), second = setInChild(0x00FF00);
    int firstStatus = 0, secondStatus = 0;
    waitpid(first, &firstStatus, 0);
    waitpid(second, &secondStatus, 0);
    // A status of 0 means each child exited normally with code 0.
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    // If the root were left naming a mix of the two pictures, this would detect a foreign picture.
    ASSERT_FALSE(ReadForeignRootPicture(server_.display()).has_value()) << "round " << round;
  }
}

TEST(X11BackendWithoutServer, ApplyOnAMissingDisplayIsAnError) {
  MemoryRegistryStore registry;
  // No server listens on ":65000", so apply must fail with Error rather than crash.
  X11DesktopBackend backend(registry, ":65000");
  backend.WriteDesktopSettings({"", 0, 0});
  EXPECT_THROW(backend.ApplyWallpaper(), Error);
}

TEST(PaintDesktop, OddSizesCentreByTruncation) {
  // Calls the painter directly with no server: a 4x3 picture, style 0 and a solid fill on a 9x8
  // desktop.
  const Bitmap desktop = PaintDesktop(TestPicture(4, 3), 0, {kColour, kColour, Shading::kSolid}, 9, 8);
  // (9 - 4) div 2 = 2, (8 - 3) div 2 = 2
  EXPECT_EQ(FirstDifference(desktop, [](int x, int y) {
              // The truncated offsets of 2,2 plus the 4x3 size give columns 2 to 5 and rows 2 to
              // 4.
              const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
              return inside ? ColourOfTest(x - 2, y - 2) : kColour;
            }, 9, 8), "");
}

}  // namespace
}  // namespace pictaro
