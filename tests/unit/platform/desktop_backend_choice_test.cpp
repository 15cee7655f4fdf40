/*
 * Checks how a desktop backend is picked from a session's four settings (current desktop list, X
 * display, Wayland display, forced backend name) and how a wallpaper path gets a second spelling
 * of the same file. WantedDesktopBackend and FallbackDesktopBackend only return names,
 * CreateDesktopBackend builds the backend against a MemoryRegistryStore, and a headless backend
 * built this way reads its wallpaper from that store. ReloadSpelling and WithoutReloadSpelling are
 * checked as a pair that undo each other.
 */
#include <gtest/gtest.h>

#include "model/core/error.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_choice.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_reload.h"

namespace pictaro {
namespace {

TEST(DesktopBackendChoice, FollowsTheCurrentDesktopThenTheDisplay) {
  struct Case {
    DesktopEnvironment environment;
    const char* backend;
  };
  // A forced name in the fourth field wins over everything, case-insensitively ("Headless" beats
  // GNOME) and even when unknown ("bogus"). Otherwise desktop names match whole colon-separated
  // entries, so "GNOMEX" finds nothing and drops to the display rule: an X display without Wayland
  // gives x11, anything else headless.
  const Case cases[] = {
      {{"GNOME", ":0", "", ""}, "gnome"},
      {{"ubuntu:GNOME", ":0", "wayland-0", ""}, "gnome"},
      {{"Unity:Unity7:ubuntu", ":0", "", ""}, "gnome"},
      {{"X-Cinnamon", ":0", "", ""}, "cinnamon"},
      {{"MATE", ":0", "", ""}, "mate"},
      {{"Budgie:GNOME", ":0", "", ""}, "gnome"},
      {{"budgie-desktop", "", "", ""}, "gnome"},
      {{"xfce", ":0", "", ""}, "xfce"},
      {{"XFCE", ":0", "", ""}, "xfce"},
      {{"KDE", ":1", "", ""}, "kde"},
      {{"LXQt:KDE", ":1", "", ""}, "kde"},
      {{"i3", ":0", "", ""}, "x11"},
      {{"", ":0", "", ""}, "x11"},
      {{"sway", ":0", "wayland-1", ""}, "headless"},  // an X root window nobody sees
      {{"", "", "", ""}, "headless"},
      {{"GNOMEX", ":0", "", ""}, "x11"},
      {{"GNOME", ":0", "", "Headless"}, "headless"},
      {{"", "", "", "x11"}, "x11"},
      {{"", "", "", "bogus"}, "bogus"},
  };
  for (const Case& c : cases) {
    // The four fields joined with "|" name the failing environment in the trace.
    SCOPED_TRACE(c.environment.currentDesktop + "|" + c.environment.display + "|" +
                 c.environment.waylandDisplay + "|" + c.environment.forcedBackend);
    EXPECT_EQ(WantedDesktopBackend(c.environment), c.backend);
  }
}

TEST(DesktopBackendChoice, DisplayAndWaylandDecideTheFallback) {
  // The fallback never looks at the desktop name: only an X display with no Wayland display gives
  // x11.
  EXPECT_EQ(FallbackDesktopBackend({"GNOME", ":0", "", ""}), "x11");
  EXPECT_EQ(FallbackDesktopBackend({"GNOME", ":0", "wayland-0", ""}), "headless");
  EXPECT_EQ(FallbackDesktopBackend({"GNOME", "", "", ""}), "headless");
}

TEST(DesktopBackendChoice, ForcedBackendsAreBuiltAndUnknownOnesRefused) {
  MemoryRegistryStore registry;
  // Starts non-empty so the test shows that a successful creation clears the reason instead of
  // leaving it untouched.
  std::string reason = "left over";
  EXPECT_EQ(CreateDesktopBackend({"GNOME", "", "", "headless"}, registry, &reason)->name(), "headless");
  EXPECT_EQ(reason, "");
  // The reason pointer may be left out, and "X11" matches the x11 backend regardless of case.
  EXPECT_EQ(CreateDesktopBackend({"", ":99", "", "X11"}, registry)->name(), "x11");
  // WantedDesktopBackend hands an unknown forced name back unchanged; only building it throws.
  EXPECT_THROW(CreateDesktopBackend({"", "", "", "windows"}, registry), Error);
}

TEST(DesktopBackendChoice, ANewUsersRegistryBackendReadsNoPictureAndKeepsExistingValues) {
  // An empty store reads as no picture with style 0 and tile 0.
  MemoryRegistryStore fresh;
  EXPECT_EQ(CreateDesktopBackend({"", "", "", "headless"}, fresh)->ReadDesktopSettings(),
            (DesktopWallpaper{"", 0, 0}));

  MemoryRegistryStore used;
  // Only Wallpaper and WallpaperStyle are stored; both come back, with tile 0.
  used.writeString(kDesktopKey, "Wallpaper", "/home/me/sea.png");
  used.writeString(kDesktopKey, "WallpaperStyle", "6");
  EXPECT_EQ(CreateDesktopBackend({"", "", "", "headless"}, used)->ReadDesktopSettings(),
            (DesktopWallpaper{"/home/me/sea.png", 6, 0}));

  MemoryRegistryStore damaged;
  // A non-numeric style is kept as it is, so the read fails rather than quietly giving a default.
  damaged.writeString(kDesktopKey, "WallpaperStyle", "abc");
  EXPECT_THROW(CreateDesktopBackend({"", "", "", "headless"}, damaged)->ReadDesktopSettings(), Error);
}

TEST(ReloadSpelling, NamesTheSameFileOtherwiseAndIsUndone) {
  struct Case {
    const char* path;
    const char* reload;
  };
  // ReloadSpelling puts "./" before the last component of an absolute path; empty, relative and
  // trailing-slash paths come back unchanged.
  const Case cases[] = {
      {"/a/b.bmp", "/a/./b.bmp"},
      {"/b.bmp", "/./b.bmp"},
      {"/x y/'q'.bmp", "/x y/./'q'.bmp"},
      {"", ""},
      {"relative.bmp", "relative.bmp"},
      {"/folder/", "/folder/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReloadSpelling(c.path), c.reload);
    EXPECT_EQ(WithoutReloadSpelling(c.reload), c.path);
  }
  // Only an exact "/./" segment is removed; a dot file or a ".." segment is not that spelling.
  EXPECT_EQ(WithoutReloadSpelling("/a/.b.bmp"), "/a/.b.bmp");
  EXPECT_EQ(WithoutReloadSpelling("/a/../b.bmp"), "/a/../b.bmp");
  // When the stored path equals the new one in either spelling, the other spelling is returned so
  // that writing it changes the stored value; a different stored path gives the plain path.
  EXPECT_EQ(SpellingThatChanges("/a/b.bmp", "/a/b.bmp"), "/a/./b.bmp");
  EXPECT_EQ(SpellingThatChanges("/a/b.bmp", "/a/./b.bmp"), "/a/b.bmp");
  EXPECT_EQ(SpellingThatChanges("/a/b.bmp", "/c.bmp"), "/a/b.bmp");
}

}  // namespace
}  // namespace pictaro
