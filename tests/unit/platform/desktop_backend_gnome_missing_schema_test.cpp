// A session that calls itself GNOME but has no org.gnome.desktop.background schema: Pictaro
// must go on with another backend, not die inside GSettings.
#include <gtest/gtest.h>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_gnome.h"

namespace pictaro {
namespace {

class GnomeWithoutSchema : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before GLib first looks for schemas: only an empty data folder to look in.
    home_ = new testing::PrivateHome;
    setenv("XDG_DATA_DIRS", home_->folder().path().c_str(), 1);
    unsetenv("GSETTINGS_SCHEMA_DIR");
  }
  static void TearDownTestSuite() { delete home_; }
  static testing::PrivateHome* home_;
};

testing::PrivateHome* GnomeWithoutSchema::home_ = nullptr;

TEST_F(GnomeWithoutSchema, BackendRefusesWithTheReason) {
  try {
    GnomeDesktopBackend backend;
    FAIL() << "built without a schema";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "The GSettings schema org.gnome.desktop.background is not installed");
  }
}

TEST_F(GnomeWithoutSchema, ChoiceFallsBackAndSaysWhy) {
  MemoryRegistryStore registry;
  std::string reason;
  auto backend = CreateDesktopBackend({"ubuntu:GNOME", "", "", ""}, registry, &reason);
  EXPECT_EQ(backend->name(), "headless");
  EXPECT_EQ(reason,
            "The gnome desktop's wallpaper cannot be set (The GSettings schema "
            "org.gnome.desktop.background is not installed); Pictaro uses its headless wallpaper "
            "instead.");
  backend = CreateDesktopBackend({"GNOME", ":5", "", ""}, registry, &reason);
  EXPECT_EQ(backend->name(), "x11");
}

}  // namespace
}  // namespace pictaro
