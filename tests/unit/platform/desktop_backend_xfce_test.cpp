// The XFCE backend against a real xfconfd, started by a D-Bus session bus of the test's own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_xfce.h"

namespace pictaro {
namespace {

using namespace std::chrono_literals;
using testing::RunCommand;

// The backdrop the backend is told is on screen; nothing exists under it until a test writes
// there.
constexpr char kCurrent[] = "/backdrop/screen0/monitorTEST-1/workspace2";

// -n creates the property if it is missing and -t gives its type. The helper returns void so
// ASSERT can be used here, and a failure names the property.
void SetProperty(const std::string& property, const std::string& type, const std::string& value) {
  ASSERT_EQ(RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-n", "-t", type,
                        "-s", value})
                .exitCode,
            0)
      << property;
}

// Every property of the channel with its value, as xfconf-query lists them.
std::map<std::string, std::string> ListChannel() {
  // Each `-l -v` line is a name, a run of spaces, then the value; "/a/b   /p/x.png" becomes "/a/b"
  // -> "/p/x.png". A line with no space maps the whole line to "". The ordered map lets whole
  // channels be compared with ==.
  std::map<std::string, std::string> properties;
  std::istringstream lines(RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-l", "-v"}).output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t gap = line.find(' ');
    const std::size_t value = line.find_first_not_of(' ', gap);
    // When there is no space, gap is npos, so value is npos too and the whole line becomes the
    // key.
    properties[line.substr(0, gap)] = value == std::string::npos ? "" : line.substr(value);
  }
  return properties;
}

// One private home and session bus serve the whole suite, so the xfconfd they start is shared
// between tests; SetUp empties /backdrop before each one.
class XfceBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Raw pointers fix the teardown order: the connection is told not to exit, then the bus goes,
    // then the home.
    home_ = new testing::PrivateHome;
    bus_ = new testing::PrivateSessionBus;
  }
  static void TearDownTestSuite() {
    // GLib ends a process whose session bus goes away, unless told otherwise.
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(connection, FALSE);
      g_object_unref(connection);
    }
    delete bus_;
    delete home_;
  }
  void SetUp() override {
    // Removes /backdrop recursively. The exit code is ignored because the channel may already be
    // empty; the ASSERT below checks the result.
    RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
    ASSERT_EQ(ListChannel(), (std::map<std::string, std::string>{}));
  }

  static testing::PrivateHome* home_;
  static testing::PrivateSessionBus* bus_;
};

// Out-of-class definitions of the static members; they stay null outside the suite's setup and
// teardown.
testing::PrivateHome* XfceBackend::home_ = nullptr;
testing::PrivateSessionBus* XfceBackend::bus_ = nullptr;

TEST_F(XfceBackend, EmptyChannelGetsTheCurrentMonitorsWallpaper) {
  XfceDesktopBackend backend(kCurrent);
  EXPECT_EQ(backend.ReadDesktopSettings(), DesktopWallpaper{});
  // Style 0 with tile 1 is stored as image-style 2. Only the current backdrop gets properties, and
  // the path with a space and a quote is stored as it is.
  backend.WriteDesktopSettings({"/p/a b'c.png", 0, 1});
  EXPECT_EQ(ListChannel(), (std::map<std::string, std::string>{
                               {std::string(kCurrent) + "/image-style", "2"},
                               {std::string(kCurrent) + "/last-image", "/p/a b'c.png"}}));
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/a b'c.png", 0, 1}));
}

TEST_F(XfceBackend, WritesEveryWorkspaceOfTheAlbumMonitorAndNothingElse) {
  SetProperty("/backdrop/screen0/monitorA/workspace0/last-image", "string", "/a.png");
  SetProperty("/backdrop/screen0/monitorA/workspace0/image-style", "int", "1");
  SetProperty("/backdrop/screen0/monitorA/workspace1/last-image", "string", "/b.png");
  SetProperty("/backdrop/screen0/monitorB/workspace0/image-style", "int", "3");
  SetProperty("/backdrop/screen0/monitorB/workspace0/rgba1", "double", "0.5");
  SetProperty("/backdrop/single-workspace-mode", "bool", "true");
  XfceDesktopBackend backend(kCurrent);
  // Only the monitor changes: CurrentBackdrop keeps workspace2 from kCurrent.
  backend.SetAlbumMonitor("A");
  EXPECT_EQ(backend.CurrentBackdrop(), "/backdrop/screen0/monitorA/workspace2");
  // workspace2 of monitorA has no properties, so the read falls back to workspace0.
  EXPECT_EQ(backend.ReadDesktopSettings().path, "/a.png")
      << "the album monitor's first workspace stands in for the one on screen";
  // Style 6 maps to image-style 4 (see the table in EveryImageStyleGoesBothWaysThroughXfconf). It
  // is written to both existing workspaces of monitorA, and workspace1 gains an image-style, while
  // monitorB and single-workspace-mode stay as they were.
  backend.WriteDesktopSettings({"/p/new.png", 6, 0});
  std::map<std::string, std::string> expected{
      {"/backdrop/screen0/monitorA/workspace0/image-style", "4"},
      {"/backdrop/screen0/monitorA/workspace0/last-image", "/p/new.png"},
      {"/backdrop/screen0/monitorA/workspace1/image-style", "4"},
      {"/backdrop/screen0/monitorA/workspace1/last-image", "/p/new.png"},
      {"/backdrop/screen0/monitorB/workspace0/image-style", "3"},
      {"/backdrop/screen0/monitorB/workspace0/rgba1", "0.500000"},
      {"/backdrop/single-workspace-mode", "true"}};
  EXPECT_EQ(ListChannel(), expected);

  // The same backend aimed at the other monitor touches only that one.
  backend.SetAlbumMonitor("B");
  backend.WriteDesktopSettings({"/p/b.png", 0, 1});
  // Style 0 with tile 1 becomes image-style 2 on monitorB only; monitorA keeps "/p/new.png".
  expected["/backdrop/screen0/monitorB/workspace0/image-style"] = "2";
  expected["/backdrop/screen0/monitorB/workspace0/last-image"] = "/p/b.png";
  EXPECT_EQ(ListChannel(), expected);
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/b.png", 0, 1}));
}

TEST_F(XfceBackend, ReadsTheMonitorOnScreenElseTheFirst) {
  SetProperty("/backdrop/screen0/monitorA/workspace0/last-image", "string", "/a.png");
  SetProperty("/backdrop/screen0/monitorA/workspace0/image-style", "int", "1");
  SetProperty("/backdrop/screen0/monitorB/workspace3/last-image", "string", "/b.png");
  SetProperty("/backdrop/screen0/monitorB/workspace3/image-style", "int", "3");
  // A backdrop that exists is read directly: image-style 3 reads as style 2, tile 0.
  EXPECT_EQ(XfceDesktopBackend("/backdrop/screen0/monitorB/workspace3").ReadDesktopSettings(),
            (DesktopWallpaper{"/b.png", 2, 0}));
  // monitorC has no properties, so the first monitor, A, is read from its workspace0; image-style
  // 1 reads as style 40.
  EXPECT_EQ(XfceDesktopBackend("/backdrop/screen0/monitorC/workspace0").ReadDesktopSettings(),
            (DesktopWallpaper{"/a.png", 40, 0}));
}

TEST_F(XfceBackend, EveryImageStyleGoesBothWaysThroughXfconf) {
  struct Case {
    int style, tile;
    const char* imageStyle;
  };
  // Each style/tile pair with the image-style it is written as; reading that image-style must give
  // the same pair back.
  const Case cases[] = {{40, 0, "1"}, {0, 1, "2"},  {2, 0, "3"},
                        {6, 0, "4"},  {10, 0, "5"}, {22, 0, "6"}};
  const std::string folder = kCurrent;
  XfceDesktopBackend backend(kCurrent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageStyle);
    backend.WriteDesktopSettings({"/p/a.png", c.style, c.tile});
    EXPECT_EQ(ListChannel()[folder + "/image-style"], c.imageStyle);
    // Rewrites the value from outside the backend, so the read below has to map the channel's
    // image-style back to the pair.
    SetProperty(folder + "/image-style", "int", "0");
    SetProperty(folder + "/image-style", "int", c.imageStyle);
    EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/a.png", c.style, c.tile}));
  }
}

TEST_F(XfceBackend, NoneIsAnEmptyPathAndUnknownStylesKeepThePlacement) {
  XfceDesktopBackend backend(kCurrent);
  const std::string folder = kCurrent;
  backend.WriteDesktopSettings({"/p/a.png", 10, 0});
  // Style 7 has no image-style of its own, so the 5 written for style 10 stays while the path is
  // updated.
  backend.WriteDesktopSettings({"/p/b.png", 7, 0});
  EXPECT_EQ(ListChannel()[folder + "/image-style"], "5");
  EXPECT_EQ(ListChannel()[folder + "/last-image"], "/p/b.png");
  SetProperty(folder + "/image-style", "int", "0");
  // image-style 0 reads as no wallpaper, even though last-image still names a file.
  EXPECT_EQ(backend.ReadDesktopSettings(), DesktopWallpaper{});
  backend.WriteDesktopSettings({"/p/a.png", 0, 0});
  // An empty path writes image-style 0 and an empty last-image.
  backend.WriteDesktopSettings({"", 0, 0});
  EXPECT_EQ(ListChannel()[folder + "/image-style"], "0");
  EXPECT_EQ(ListChannel()[folder + "/last-image"], "");
}

TEST_F(XfceBackend, IsChosenForXfceSessionsWhenXfconfCanStart) {
  MemoryRegistryStore registry;
  // Starts non-empty to show that a successful choice clears the reason.
  std::string reason = "left over";
  EXPECT_EQ(CreateDesktopBackend({"XFCE", "", "", ""}, registry, &reason)->name(), "xfce");
  EXPECT_EQ(reason, "");
}

TEST_F(XfceBackend, StyleThatIsNotANumberIsAnError) {
  SetProperty(std::string(kCurrent) + "/last-image", "string", "/p/a.png");
  // Stored with string type, so the backend finds a value it cannot parse as a number.
  SetProperty(std::string(kCurrent) + "/image-style", "string", "zoomed");
  try {
    XfceDesktopBackend(kCurrent).ReadDesktopSettings();
    FAIL() << "read a style that is not a number";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "XFCE's /backdrop/screen0/monitorTEST-1/workspace2/image-style holds 'zoomed', "
                 "which is not a number");
  }
}

TEST_F(XfceBackend, ColourIsTheBackdropsFirstColour) {
  const std::string folder = kCurrent;
  SetProperty(folder + "/last-image", "string", "/p/a.png");
  XfceDesktopBackend backend(kCurrent);
  // With no colour property at all, the backend returns this fixed default.
  EXPECT_EQ(backend.DesktopColour(), 0xA56E3Au);
  // color1 as older xfdesktop writes it: four 16-bit channels (xfconf-query cannot write those).
  ASSERT_EQ(RunCommand({"gdbus", "call", "--session", "-d", "org.xfce.Xfconf", "-o",
                        "/org/xfce/Xfconf", "-m", "org.xfce.Xfconf.SetProperty", "xfce4-desktop",
                        folder + "/color1",
                        "<[<uint16 65535>, <uint16 0>, <uint16 32768>, <uint16 65535>]>"})
                .exitCode,
            0);
  // The 16-bit channels are reduced to their high byte: 65535 becomes 0xFF red, 0 green, and 32768
  // becomes 0x80 blue. The fourth channel is not used.
  EXPECT_EQ(backend.DesktopColour(), 0x8000FFu);
  // rgba1 as xfdesktop 4.18 writes it wins over color1.
  ASSERT_EQ(RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-p", folder + "/rgba1", "-n",
                        "-t", "double", "-s", "0.5", "-t", "double", "-s", "0.25", "-t", "double",
                        "-s", "1", "-t", "double", "-s", "1", "-a"})
                .exitCode,
            0);
  // Doubles are scaled to 255 and rounded: 0.5 becomes 0x80, 0.25 becomes 0x40 and 1 becomes 0xFF,
  // packed with red low as 0xFF4080.
  EXPECT_EQ(backend.DesktopColour(), 0xFF4080u);
  // Without rgba2 or color-style, both fill colours are the first colour and the shading is solid.
  EXPECT_EQ(backend.DesktopColours(), (DesktopFill{0xFF4080, 0xFF4080, Shading::kSolid}));
  ASSERT_EQ(RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-p", folder + "/rgba2", "-n",
                        "-t", "double", "-s", "0", "-t", "double", "-s", "1", "-t", "double",
                        "-s", "0", "-t", "double", "-s", "1", "-a"})
                .exitCode,
            0);
  // color-style 0 and 3 give a solid fill, 1 horizontal and 2 vertical, and the second colour
  // comes from rgba2.
  const struct {
    const char* style;
    Shading shading;
  } cases[] = {{"0", Shading::kSolid}, {"1", Shading::kHorizontal}, {"2", Shading::kVertical},
               {"3", Shading::kSolid}};
  for (const auto& c : cases) {
    SetProperty(folder + "/color-style", "int", c.style);
    EXPECT_EQ(backend.DesktopColours(), (DesktopFill{0xFF4080, 0x00FF00, c.shading})) << c.style;
  }
}

TEST_F(XfceBackend, RewrittenFileUnderTheSameNameIsAnnouncedOncePerInstall) {
  const std::string path = home_->folder().file("Pictaro.bmp");
  const std::string property = std::string(kCurrent) + "/last-image";
  XfceDesktopBackend backend(kCurrent);
  backend.WriteDesktopSettings({path, 1, 0});
  backend.ApplyWallpaper();

  // Watches the channel. The loop writes probe values until the monitor reports one, which proves
  // it is listening before anything is measured.
  testing::ChildProcess monitor({"xfconf-query", "-c", "xfce4-desktop", "-m"});
  for (int attempt = 0; attempt < 50 && !monitor.waitForOutput("/backdrop/probe", 100ms); ++attempt) {
    SetProperty("/backdrop/probe", "int", std::to_string(attempt));
  }
  ASSERT_TRUE(monitor.waitForOutput("/backdrop/probe", 0ms)) << "xfconf-query -m never reported";
  // Waits out any late output from the probes so that it cannot be mistaken for a last-image
  // change.
  monitor.waitForOutput("never printed", 300ms);
  monitor.clearOutput();

  backend.WriteDesktopSettings({path, 1, 0});
  // Writing the same path as the one already stored must not send a change notification.
  EXPECT_FALSE(monitor.waitForOutput("last-image", 300ms)) << monitor.output();
  backend.ApplyWallpaper();
  // Applying has to announce the rewritten file, even though the path has not changed.
  EXPECT_TRUE(monitor.waitForOutput("set: " + property, 5s));
  // Style 1 with tile 0 is stored as the tiled placement and reads back as style 0, tile 1.
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{path, 0, 1}));

  monitor.clearOutput();
  backend.WriteDesktopSettings({path, 1, 0});
  backend.ApplyWallpaper();
  // Every apply of the same path is announced again, not just the first one.
  EXPECT_TRUE(monitor.waitForOutput("set: " + property, 5s));
  EXPECT_EQ(ListChannel()[property], path);

  monitor.clearOutput();
  backend.WriteDesktopSettings({path + ".other.bmp", 1, 0});
  backend.ApplyWallpaper();
  EXPECT_TRUE(monitor.waitForOutput("set: " + property, 5s));
  // Leaves time for a late second notification to arrive before the output is checked.
  monitor.waitForOutput("never printed", 500ms);
  const std::string& seen = monitor.output();
  // The earlier wait showed at least one occurrence; equal first and last positions mean exactly
  // one.
  EXPECT_EQ(seen.find("last-image"), seen.rfind("last-image")) << seen;
}

TEST(CurrentXfceBackdrop, NamesTheLitOutputAndTheCurrentWorkspace) {
  // With no display there is nothing to query, so the fallback is monitor0, workspace0.
  EXPECT_EQ(CurrentXfceBackdrop(""), "/backdrop/screen0/monitor0/workspace0");
  testing::PrivateXServer server;
  // Xvfb's single output shows up as the monitor name "screen".
  EXPECT_EQ(CurrentXfceBackdrop(server.display()), "/backdrop/screen0/monitorscreen/workspace0");
  ASSERT_EQ(RunCommand({"xprop", "-display", server.display(), "-root", "-f",
                        "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP", "3"})
                .exitCode,
            0);
  // The workspace number comes from the root's _NET_CURRENT_DESKTOP, set to 3 above.
  EXPECT_EQ(CurrentXfceBackdrop(server.display()), "/backdrop/screen0/monitorscreen/workspace3");
}

}  // namespace
}  // namespace pictaro

namespace pictaro {
namespace {

// Every property under /backdrop with its D-Bus type, as xfconfd itself answers.
std::string TypedChannel() {
  // Asks xfconfd over D-Bus for every property under /backdrop along with its D-Bus type, so int
  // and uint differ here, unlike in ListChannel.
  return RunCommand({"gdbus", "call", "--session", "-d", "org.xfce.Xfconf", "-o", "/org/xfce/Xfconf",
                     "-m", "org.xfce.Xfconf.GetAllProperties", "xfce4-desktop", "/backdrop"})
      .output;
}

// Two monitors and two workspaces, four different backdrops: the album covers them all, and
// putting the record back gives each its own picture, placement and types again.
TEST_F(XfceBackend, FourBackdropsComeBackExactlyAfterTheAlbum) {
  const std::string a0 = "/backdrop/screen0/monitorA/workspace0";
  const std::string a1 = "/backdrop/screen0/monitorA/workspace1";
  const std::string b0 = "/backdrop/screen0/monitorB/workspace0";
  const std::string b1 = "/backdrop/screen0/monitorB/workspace1";
  SetProperty(a0 + "/last-image", "string", "/p/zoomed.jpg");
  SetProperty(a0 + "/image-style", "int", "5");
  SetProperty(a1 + "/last-image", "string", "/p/centred.svg");
  SetProperty(a1 + "/image-style", "uint", "1");
  // Has no image-style, so restoring must leave that property absent rather than write a default.
  SetProperty(b0 + "/last-image", "string", "/p/no style.webp");  // xfdesktop's default style
  SetProperty(b0 + "/rgba1", "double", "0.5");
  SetProperty(b1 + "/last-image", "string", "/p/spanning.png");
  SetProperty(b1 + "/image-style", "int", "6");
  // Snapshot with types, compared against the state after restore.
  const std::string before = TypedChannel();
  const std::string album = home_->folder().file("Pictaro.bmp");

  XfceDesktopBackend backend(a0);
  const DesktopState record = backend.CaptureState(nullptr, album);
  // The record keeps the uint type, so restoring can write the property back as uint32 rather than
  // int.
  EXPECT_EQ(record.text(a1 + "/image-style"), "uint32 1");
  EXPECT_EQ(record.values.count(b0 + "/last-image"), 0u)
      << "another monitor than the album's is never written, so not recorded";
  backend.WriteDesktopSettings({album, 1, 0});
  backend.ApplyWallpaper();
  backend.WriteDesktopSettings({album, 1, 0});
  // A second apply of the same name, so the record must survive an album that was already showing.
  backend.ApplyWallpaper();  // the album rewritten under the same name
  ASSERT_NE(TypedChannel(), before);
  // monitorB is never written while the album is on monitorA.
  EXPECT_EQ(ListChannel().at(b1 + "/last-image"), "/p/spanning.png");
  // A capture while the album shows keeps what was recorded before it.
  EXPECT_EQ(backend.CaptureState(&record, album), record);

  backend.RestoreState(record, album);
  // Pictures, placements, types and absent properties are all exactly as they were.
  EXPECT_EQ(TypedChannel(), before);

  // Restoring again, or after the user chose a picture for one backdrop, writes nothing there.
  backend.WriteDesktopSettings({album, 1, 0});
  SetProperty(b1 + "/last-image", "string", "/p/chosen meanwhile.png");
  // Restores again after the album settings were rewritten and the user changed b1 meanwhile.
  backend.RestoreState(record, album);
  const auto channel = ListChannel();
  // The user's newer choice is kept; restore writes only where the album's values are still
  // present.
  EXPECT_EQ(channel.at(b1 + "/last-image"), "/p/chosen meanwhile.png");
  EXPECT_EQ(channel.at(a0 + "/last-image"), "/p/zoomed.jpg");
  // b0 still has no image-style after two restores.
  EXPECT_EQ(channel.count(b0 + "/image-style"), 0u);
}

}  // namespace
}  // namespace pictaro
