// The GNOME backend against a real dconf, reached through a D-Bus session bus of the test's own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_gnome.h"

namespace pictaro {
namespace {

using namespace std::chrono_literals;
using testing::RunCommand;

// The GNOME background schema that both the gsettings helpers and the backend use.
constexpr char kSchema[] = "org.gnome.desktop.background";

// Returns gsettings' printed value with its trailing newline, e.g. "'stretched'\n", so
// expectations are written in that form.
std::string Gsettings(const std::string& key) {
  return RunCommand({"gsettings", "get", kSchema, key}).output;
}

// An ASSERT in a void helper only leaves the helper; the key is streamed so a failure names it.
void SetGsettings(const std::string& key, const std::string& value) {
  ASSERT_EQ(RunCommand({"gsettings", "set", kSchema, key, value}).exitCode, 0) << key;
}

class GnomeBackend : public ::testing::Test {
 protected:
  // One private home and session bus per suite, so values written by the backend and by the
  // gsettings tool land in the same dconf store.
  static void SetUpTestSuite() {
    home_ = new testing::PrivateHome;
    setenv("GSETTINGS_BACKEND", "dconf", 1);
    // Without a schema folder override GLib searches its usual data folders for the schema.
    unsetenv("GSETTINGS_SCHEMA_DIR");
    bus_ = new testing::PrivateSessionBus;
  }
  static void TearDownTestSuite() {
    // GLib ends a process whose session bus goes away, unless told otherwise.
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(connection, FALSE);
      g_object_unref(connection);
    }
    // The bus goes only after the connection no longer ends the process on close; the home, made
    // first, goes last.
    delete bus_;
    delete home_;
  }
  void SetUp() override {
    // Every test starts with each key of the schema back at GNOME's default, whatever earlier
    // tests wrote.
    ASSERT_EQ(RunCommand({"gsettings", "reset-recursively", kSchema}).exitCode, 0);
  }

  static testing::PrivateHome* home_;
  static testing::PrivateSessionBus* bus_;
};

testing::PrivateHome* GnomeBackend::home_ = nullptr;
testing::PrivateSessionBus* GnomeBackend::bus_ = nullptr;

TEST_F(GnomeBackend, WritesBothPictureUrisAndThePlacementForOtherProcesses) {
  GnomeDesktopBackend backend;
  // Space, apostrophe and '#' in one path: the URI escapes space as %20 and '#' as %23 and keeps
  // the apostrophe; style 2 becomes 'stretched'.
  backend.WriteDesktopSettings({"/tmp/pictaro test/it's #1.bmp", 2, 0});
  // gsettings prints a string that holds an apostrophe in double quotes, other strings in single
  // quotes.
  EXPECT_EQ(Gsettings("picture-uri"), "\"file:///tmp/pictaro%20test/it's%20%231.bmp\"\n");
  // The dark-style key gets the same URI as the light one.
  EXPECT_EQ(Gsettings("picture-uri-dark"), "\"file:///tmp/pictaro%20test/it's%20%231.bmp\"\n");
  EXPECT_EQ(Gsettings("picture-options"), "'stretched'\n");
  EXPECT_EQ(backend.ReadDesktopSettings(),
            (DesktopWallpaper{"/tmp/pictaro test/it's #1.bmp", 2, 0}));
}

TEST_F(GnomeBackend, EveryPlacementGoesBothWaysThroughDconf) {
  struct Case {
    int style, tile;
    const char* option;
  };
  // Each style and tile pair maps to one placement; tile 1 with style 0 is 'wallpaper'.
  const Case cases[] = {{40, 0, "centered"}, {0, 1, "wallpaper"}, {2, 0, "stretched"},
                        {6, 0, "scaled"},    {10, 0, "zoom"},     {22, 0, "spanned"}};
  GnomeDesktopBackend backend;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    backend.WriteDesktopSettings({"/p/a.png", c.style, c.tile});
    EXPECT_EQ(Gsettings("picture-options"), std::string("'") + c.option + "'\n");
    // Going through 'none' first makes the tool store a real change; the read must then map the
    // option back to the same style and tile.
    SetGsettings("picture-options", "none");
    SetGsettings("picture-options", c.option);
    EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/a.png", c.style, c.tile}));
  }
}

TEST_F(GnomeBackend, CorvanasOwnNumbersTileAndUnknownStylesKeepThePlacement) {
  GnomeDesktopBackend backend;
  // Style 1 with tile 0 is also written as the tiled placement.
  backend.WriteDesktopSettings({"/p/Pictaro.bmp", 1, 0});
  EXPECT_EQ(Gsettings("picture-options"), "'wallpaper'\n");
  backend.WriteDesktopSettings({"/p/a.png", 0, 0});  // the classic centre
  EXPECT_EQ(Gsettings("picture-options"), "'centered'\n");
  backend.WriteDesktopSettings({"/p/b.png", 2, 0});
  // Style 7 has no placement, so the earlier 'stretched' stays while the picture still changes.
  backend.WriteDesktopSettings({"/p/c.png", 7, 0});
  EXPECT_EQ(Gsettings("picture-options"), "'stretched'\n");
  EXPECT_EQ(Gsettings("picture-uri"), "'file:///p/c.png'\n");
}

TEST_F(GnomeBackend, NoPictureIsAnEmptyPath) {
  GnomeDesktopBackend backend;
  SetGsettings("picture-uri", "file:///p/a.png");
  // Placement 'none' reads as no picture even though picture-uri still names a file.
  SetGsettings("picture-options", "none");
  EXPECT_EQ(backend.ReadDesktopSettings(), DesktopWallpaper{});
  backend.WriteDesktopSettings({"/p/a.png", 0, 0});
  // Writing an empty path stores both 'none' and an empty URI.
  backend.WriteDesktopSettings({"", 0, 0});
  EXPECT_EQ(Gsettings("picture-options"), "'none'\n");
  EXPECT_EQ(Gsettings("picture-uri"), "''\n");
}

TEST_F(GnomeBackend, UrisOfOtherWritersReadAsPaths) {
  GnomeDesktopBackend backend;
  SetGsettings("picture-options", "zoom");
  // A file URI with the host localhost is decoded to a plain path, and 'zoom' reads as style 10.
  SetGsettings("picture-uri", "file://localhost/usr/share/backgrounds/a%20b.jpg");
  EXPECT_EQ(backend.ReadDesktopSettings(),
            (DesktopWallpaper{"/usr/share/backgrounds/a b.jpg", 10, 0}));
  // Not a local file: kept as it is, so that writing it back restores it.
  SetGsettings("picture-uri", "https://example.org/a.jpg");
  // A URI that is not a local file is returned unchanged as the path, so writing that path back
  // stores the same URI.
  const DesktopWallpaper read = backend.ReadDesktopSettings();
  EXPECT_EQ(read.path, "https://example.org/a.jpg");
  backend.WriteDesktopSettings(read);
  EXPECT_EQ(Gsettings("picture-uri"), "'https://example.org/a.jpg'\n");
}

TEST_F(GnomeBackend, IsChosenForGnomeFamilySessions) {
  MemoryRegistryStore registry;
  std::string reason = "left over";
  // A successful creation empties the reason; Budgie's list names GNOME, so the gnome backend is
  // built.
  EXPECT_EQ(CreateDesktopBackend({"Budgie:GNOME", ":0", "", ""}, registry, &reason)->name(), "gnome");
  EXPECT_EQ(reason, "");
  EXPECT_EQ(CreateDesktopBackend({"X-Cinnamon", ":0", "", ""}, registry, &reason)->name(), "cinnamon");
  EXPECT_EQ(CreateDesktopBackend({"MATE", ":0", "", ""}, registry, &reason)->name(), "mate");
  EXPECT_EQ(reason, "");
  // The debug log says why; a Wayland desktop without a backend tells the user it cannot show
  // the album, an X11 one does not.
  const DesktopBackendChoice mate = ChooseDesktopBackend({"MATE", ":0", "", ""}, registry);
  EXPECT_EQ(mate.reason, "XDG_CURRENT_DESKTOP \"MATE\" names it");
  EXPECT_EQ(mate.cannotShow, "");
  // A Wayland session with no known desktop falls to headless and tells the user, quoting the
  // desktop name.
  const DesktopBackendChoice sway = ChooseDesktopBackend({"sway", "", "wayland-1", ""}, registry);
  EXPECT_EQ(sway.backend->name(), "headless");
  EXPECT_NE(sway.cannotShow.find("cannot put the photo album on this desktop"), std::string::npos);
  EXPECT_NE(sway.cannotShow.find("\"sway\""), std::string::npos) << sway.cannotShow;
  // With no display of either kind nobody would see a message, so cannotShow stays empty.
  EXPECT_EQ(ChooseDesktopBackend({"", "", "", ""}, registry).cannotShow, "") << "nobody to tell";
}

TEST_F(GnomeBackend, RelativePathIsAnError) {
  GnomeDesktopBackend backend;
  // A relative path cannot become a file URI, so the write throws.
  EXPECT_THROW(backend.WriteDesktopSettings({"Pictaro.bmp", 1, 0}), Error);
}

TEST_F(GnomeBackend, ColourIsThePrimaryColour) {
  GnomeDesktopBackend backend;
  SetGsettings("primary-color", "#102030");
  // The colour is returned with red in the low byte: "#102030" gives 0x302010.
  EXPECT_EQ(backend.DesktopColour(), 0x302010u);
  SetGsettings("primary-color", "not a colour");
  // Text that is not a colour gives the same default as the headless backend, 58 110 165.
  EXPECT_EQ(backend.DesktopColour(), 0xA56E3Au);
}

TEST_F(GnomeBackend, ColoursFollowTheShadingType) {
  GnomeDesktopBackend backend;
  // A new user's values: GNOME's own blue, solid.
  EXPECT_EQ(backend.DesktopColours(), (DesktopFill{0x883C02, 0xCA8957, Shading::kSolid}));
  SetGsettings("primary-color", "#102030");
  SetGsettings("secondary-color", "#a0b0c0");
  const struct {
    const char* type;
    Shading shading;
  } cases[] = {{"vertical", Shading::kVertical}, {"horizontal", Shading::kHorizontal}};
  for (const auto& c : cases) {
    SetGsettings("color-shading-type", c.type);
    // The secondary colour "#a0b0c0" reads as 0xC0B0A0 in either gradient direction.
    EXPECT_EQ(backend.DesktopColours(), (DesktopFill{0x302010, 0xC0B0A0, c.shading})) << c.type;
  }
  SetGsettings("color-shading-type", "solid");
  EXPECT_EQ(backend.DesktopColours().shading, Shading::kSolid);
}

TEST_F(GnomeBackend, RewrittenFileUnderTheSameNameIsAnnouncedOncePerInstall) {
  GnomeDesktopBackend backend;
  const std::string path = home_->folder().file("Pictaro.bmp");
  backend.WriteDesktopSettings({path, 1, 0});
  backend.ApplyWallpaper();

  testing::ChildProcess monitor({"gsettings", "monitor", kSchema});
  // The monitor prints nothing when it is ready; a change it must report shows that it is.
  for (int attempt = 0; attempt < 50 && monitor.output().empty(); ++attempt) {
    SetGsettings("primary-color", attempt % 2 ? "#000001" : "#000002");
    monitor.waitForOutput("primary-color", 100ms);
  }
  ASSERT_NE(monitor.output(), "") << "gsettings monitor never reported";
  // Waiting for text that never comes is a 300 ms pause that lets late lines arrive before the
  // output is cleared.
  monitor.waitForOutput("never printed", 300ms);
  monitor.clearOutput();

  // Same values again: the store alone would say nothing...
  backend.WriteDesktopSettings({path, 1, 0});
  // Writing values equal to the stored ones makes dconf report no change.
  EXPECT_FALSE(monitor.waitForOutput("picture-uri", 300ms)) << monitor.output();
  // ...so the apply step announces the picture.
  backend.ApplyWallpaper();
  // The apply step's change is reported for both the light and the dark picture key.
  EXPECT_TRUE(monitor.waitForOutput("picture-uri:", 5s));
  EXPECT_TRUE(monitor.waitForOutput("picture-uri-dark:", 5s));
  // Style 1 tile 0 was written as the tiled placement, which reads back as style 0 tile 1.
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{path, 0, 1}));

  // The next install of the same file is announced too.
  monitor.clearOutput();
  // Each install, not only the first, must produce a change notification.
  backend.WriteDesktopSettings({path, 1, 0});
  backend.ApplyWallpaper();
  EXPECT_TRUE(monitor.waitForOutput("picture-uri:", 5s));
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{path, 0, 1}));

  // A write that changes the picture is its own announcement: apply adds no second one.
  monitor.clearOutput();
  backend.WriteDesktopSettings({path + ".other.bmp", 1, 0});
  backend.ApplyWallpaper();
  EXPECT_TRUE(monitor.waitForOutput("picture-uri:", 5s));
  monitor.waitForOutput("never printed", 500ms);
  const std::string& seen = monitor.output();
  // "picture-uri-dark:" does not contain "picture-uri:", so equal first and last positions mean
  // exactly one report for the light key.
  EXPECT_EQ(seen.find("picture-uri:"), seen.rfind("picture-uri:")) << seen;
}

}  // namespace
}  // namespace pictaro

namespace pictaro {
namespace {

// dconf's own record of a key: empty while it holds GNOME's default.
std::string Dconf(const std::string& key) {
  // The key path is the schema id with dots turned into slashes.
  return RunCommand({"dconf", "read", "/org/gnome/desktop/background/" + key}).output;
}

TEST_F(GnomeBackend, DefaultsDarkPictureAndColoursComeBackExactly) {
  const std::string album = home_->folder().file("Pictaro.bmp");
  const char* keys[] = {"picture-uri", "picture-uri-dark", "picture-options", "primary-color",
                        "secondary-color", "color-shading-type"};
  // Pairs dconf's raw record with gsettings' effective value, so an unset key and one set to its
  // default look different.
  const auto snapshot = [&] {
    std::string all;
    for (const char* key : keys) all += key + (": " + Dconf(key) + " / " + Gsettings(key));
    return all;
  };
  GnomeDesktopBackend backend;
  // A new user's desktop: every key at GNOME's default (zoom), then one with its own dark
  // picture and colours.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) {
      SetGsettings("picture-uri", "file:///usr/share/backgrounds/day%20one.webp");
      SetGsettings("picture-uri-dark", "file:///usr/share/backgrounds/night.webp");
      SetGsettings("picture-options", "spanned");
      SetGsettings("primary-color", "#123456");
      SetGsettings("secondary-color", "#abcdef");
      SetGsettings("color-shading-type", "vertical");
    }
    const std::string before = snapshot();
    // Captured with no earlier record; a new user's picture-uri is absent from dconf, so only
    // round 1 finds it present.
    const DesktopState record = backend.CaptureState(nullptr, album);
    EXPECT_EQ(record.values.at("picture-uri").present, round == 1);
    backend.WriteDesktopSettings({album, 1, 0});
    backend.ApplyWallpaper();
    // Applied twice so the state after a repeated install is also put back.
    backend.ApplyWallpaper();
    ASSERT_NE(snapshot(), before);
    // Given an existing record, capture returns it unchanged rather than recording the album now
    // shown.
    EXPECT_EQ(backend.CaptureState(&record, album), record);
    backend.RestoreState(record, album);
    // The record puts absence back too: keys that were unset are unset again, not written with
    // their defaults.
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace
}  // namespace pictaro

namespace pictaro {
namespace {

// Cinnamon and MATE keep their wallpaper in schemas of their own; MATE as a plain file name and
// without a "none" placement.
TEST_F(GnomeBackend, CinnamonAndMateWriteTheirOwnSchemas) {
  struct Case {
    const GSettingsWallpaper& store;
    const char* picture;  // as gsettings prints the picture key after the write
  };
  // Cinnamon stores a file URI and MATE a plain path; both use their own schema ids and picture
  // keys.
  const Case cases[] = {
      {kCinnamonWallpaper, "'file:///p/a%20b.png'\n"},
      {kMateWallpaper, "'/p/a b.png'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store.backend);
    ASSERT_EQ(RunCommand({"gsettings", "reset-recursively", c.store.schemaId}).exitCode, 0);
    // GNOME's own picture key is read before the write to show it stays untouched.
    const std::string gnomeBefore = Gsettings("picture-uri");
    GnomeDesktopBackend backend(c.store);
    EXPECT_EQ(backend.name(), c.store.backend);
    backend.WriteDesktopSettings({"/p/a b.png", 22, 0});
    // Style 22 becomes 'spanned' in both schemas.
    EXPECT_EQ(RunCommand({"gsettings", "get", c.store.schemaId, c.store.pictureKey}).output, c.picture);
    EXPECT_EQ(RunCommand({"gsettings", "get", c.store.schemaId, "picture-options"}).output,
              "'spanned'\n");
    EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/a b.png", 22, 0}));
    EXPECT_EQ(Gsettings("picture-uri"), gnomeBefore) << "GNOME's own schema is left alone";
    // An empty path reads back as no picture in both schemas.
    backend.WriteDesktopSettings({"", 0, 0});
    EXPECT_EQ(backend.ReadDesktopSettings(), DesktopWallpaper{}) << "no picture";
  }
}

}  // namespace
}  // namespace pictaro
