/*
 * Tests for InstallInitialSettings, run against an in-memory registry store and a temporary
 * settings folder. Each test calls it with a default albums folder, and sometimes with a program
 * folder that holds frame images. It then reads the results back through TRegConfig, TAlbums and
 * TLayersInfo to check the registry defaults, the Albums.ini index and the two layout files 1.ini
 * and 2.ini. The wroteValues and createdAlbums flags in the result report whether anything was
 * written. The tests expect values, indexes and layout files that already exist to be kept, a
 * second run to write nothing, and a read-only store to raise Error.
 */
#include "model/settings/initial_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/settings/albums.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "settings_test_folder.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::SettingsFolder;
using testing::WriteBytes;

// Each test gets a fresh SettingsFolder and an empty MemoryRegistryStore, so no value or file
// carries over from one test to the next.
class InitialSettingsTest : public ::testing::Test {
 protected:
  // The default albums folder ends in a slash, as GetAlbumsPath returns it, so the two can be
  // compared directly.
  std::string Albums() const { return folder_.file("data/Pictaro/Albums/"); }
  SettingsFolder folder_;
  // The store is held by shared pointer because TRegConfig is built from one, while
  // InstallInitialSettings takes it by reference.
  std::shared_ptr<MemoryRegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
};

TEST_F(InitialSettingsTest, NewUserGetsEveryValueAndAFirstLayout) {
  const auto result = InstallInitialSettings(*store_, Albums());
  EXPECT_TRUE(result.wroteValues);
  EXPECT_TRUE(result.createdAlbums);

  // No autorun entry is given, because nothing here reads or sets autorun.
  TRegConfig config(store_, nullptr);
  EXPECT_EQ(config.GetActionForTray(), 0);
  EXPECT_TRUE(config.GetAddShadow());
  EXPECT_EQ(config.GetAlbumsPath(), Albums());
  EXPECT_TRUE(config.GetAutoChange());
  EXPECT_EQ(config.GetChangeInterval(), 5);
  EXPECT_EQ(config.GetIntervalUnit(), 0);
  EXPECT_FALSE(config.GetChangeWallpaper());
  EXPECT_EQ(config.GetIntervalCW(), 30);
  EXPECT_EQ(config.GetIntervalUnitCW(), 0);
  EXPECT_EQ(config.GetOriginalT(), 0);
  EXPECT_EQ(config.GetOriginalTT(), 0);
  EXPECT_EQ(config.GetOriginalWp(), "");
  EXPECT_EQ(config.GetTransparency(), 255);
  EXPECT_FALSE(config.GetUsingPhotos());

  TAlbums albums(Albums() + "Albums.ini");
  // Two layouts are expected, with ids "1" and "2", and the first one is selected.
  EXPECT_EQ(albums.GetAlbumIds(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(albums.GetCurrentAlbumId(), 1);
  EXPECT_EQ(albums.GetAlbumName(1), kFirstLayoutName);
  EXPECT_EQ(albums.GetAlbumName(2), kScatteredLayoutName);
  // AddAlbum returning 3 shows that the next free id comes after both installed layouts.
  EXPECT_EQ(albums.AddAlbum("next"), 3);  // the shipped layouts' ids are taken
}

// The stored left value is measured back from the screen's right edge, and right and bottom are
// used as width and height. So on a 1280x800 screen every box must lie in the right half and be
// more than 50 pixels on each side.
TEST_F(InitialSettingsTest, FirstLayoutFitsA1280x800ScreenNearTheTopRightCorner) {
  InstallInitialSettings(*store_, Albums());
  TLayersInfo layout(Albums() + "1.ini");
  const int count = layout.GetLayersCount();
  ASSERT_GE(count, 4);
  ASSERT_LE(count, 6);
  // The minimums start at the screen size as a ceiling; with at least four slots, both are always
  // lowered.
  int offsetX = 1280;
  int offsetY = 800;
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < count; ++i) {
    TRect slot;
    std::string fn;
    layout.ReadLayer(i, slot, fn);
    // This is the box's x on screen: a left of 300 gives 1280 - 300 = 980, which is in the right
    // half because 980 >= 640.
    const int left = 1280 - slot.left;
    EXPECT_GE(left, 1280 / 2) << "slot " << i << " is in the right half";
    EXPECT_LE(left + slot.right, 1280) << i;
    EXPECT_GE(slot.top, 0) << i;
    EXPECT_LE(slot.top + slot.bottom, 800) << i;
    EXPECT_GT(slot.right, 50) << i;
    EXPECT_GT(slot.bottom, 50) << i;
    sizes.emplace_back(slot.right, slot.bottom);
    // left minus right is the gap between the box's right edge and the screen's right edge. For
    // left 300 and width 200 the gap is 100. The album offset is expected to be the smallest such
    // gap.
    offsetX = std::min(offsetX, slot.left - slot.right);
    offsetY = std::min(offsetY, slot.top);
  }
  std::sort(sizes.begin(), sizes.end());
  // After sorting, unique returns end only if no two neighbours are equal, which means every slot
  // has its own width and height pair.
  EXPECT_EQ(std::unique(sizes.begin(), sizes.end()), sizes.end()) << "sizes differ";
  EXPECT_EQ(layout.GetOffsetX(), offsetX);
  EXPECT_EQ(layout.GetOffsetY(), offsetY);
}

// The program folder holds exactly one frame image. One slot of the first layout is expected to
// get it, stored relative to the program folder with forward slashes, and every other slot stays
// without a frame.
TEST_F(InitialSettingsTest, SlotsGetTheFramesThatTheProgramFolderHolds) {
  const std::string program = folder_.file("app");
  // create_directories returns true only if it made the folders, so this also checks that they did
  // not exist before.
  ASSERT_TRUE(std::filesystem::create_directories(program + "/Frames/Classic"));
  WriteBytes(program + "/Frames/Classic/oak.png", "png");
  InstallInitialSettings(*store_, Albums(), program);
  TLayersInfo layout(Albums() + "1.ini");
  int framed = 0;
  for (int i = 0; i < layout.GetLayersCount(); ++i) {
    TRect slot;
    std::string fn;
    layout.ReadLayer(i, slot, fn);
    if (fn.empty()) continue;
    EXPECT_EQ(fn, "Frames/Classic/oak.png");
    ++framed;
  }
  EXPECT_EQ(framed, 1);
}

// Uses the repository's own data/app folder: every slot of both layouts names a frame, and that
// file exists under data/app.
TEST_F(InitialSettingsTest, ShippedFramesAreAllUsed) {
  InstallInitialSettings(*store_, Albums(), PICTARO_SOURCE_DIR "/data/app");
  for (const char* file : {"1.ini", "2.ini"}) {
    for (const LayoutSlot& slot : TLayersInfo(Albums() + file).Slots()) {
      EXPECT_FALSE(slot.fn.empty()) << file;
      EXPECT_TRUE(FileExists(PICTARO_SOURCE_DIR "/data/app/" + slot.fn)) << file << " " << slot.fn;
    }
  }
}

// Every print in the scattered layout has a nonzero angle of at most 20 degrees either way. Its
// turned bounding box on a 1280x800 screen must lie in the right half and inside the screen.
TEST_F(InitialSettingsTest, ScatteredPrintsAreTurnedAndFitNearTheTopRightCorner) {
  InstallInitialSettings(*store_, Albums());
  const TLayersInfo layout(Albums() + "2.ini");
  const std::vector<LayoutSlot> slots = layout.Slots();
  ASSERT_GE(slots.size(), 4u);
  for (const LayoutSlot& slot : slots) {
    EXPECT_NE(slot.rot, 0) << slot.l;
    EXPECT_LE(std::abs(slot.rot), 20) << slot.l << ": a little turned, not tipped over";
    const ScreenBox bounds = slot.TurnedBounds(1280);
    EXPECT_GE(bounds.left, 1280 / 2) << slot.l;
    EXPECT_LE(bounds.left + bounds.width, 1280) << slot.l;
    EXPECT_GE(bounds.top, 0) << slot.l;
    EXPECT_LE(bounds.top + bounds.height, 800) << slot.l;
  }
  // The album's anchor is that of the turned prints.
  const AlbumOffsets offsets = OffsetsOfSlots(slots, 1280, 800);
  // OffsetsOfSlots measures the turned bounds, so the stored offsets must match those, not the
  // upright boxes.
  EXPECT_EQ(layout.GetOffsetX(), offsets.x);
  EXPECT_EQ(layout.GetOffsetY(), offsets.y);
  // The first print's turned box reaches above its stored top, so the album's y offset lies above
  // that top.
  EXPECT_LT(offsets.y, slots[0].t);
}

// The store already points AlbumsPath at another folder, and that folder has its own Albums.ini.
// Only missing values are filled in, such as AddShadow = 1. No layouts are written there, and the
// default folder is never created.
TEST_F(InitialSettingsTest, ExistingValuesAndAlbumsAreNeverOverwritten) {
  const std::string mine = folder_.file("mine/");
  store_->writeString(kSettingsKey, "AlbumsPath", mine);
  store_->writeDword(kSettingsKey, "Transparency", 63);
  // A value that exists but has the wrong type still counts as present and is left alone.
  store_->writeString(kSettingsKey, "ChangeInterval", "odd");  // a wrong type stays too
  ASSERT_TRUE(std::filesystem::create_directories(mine));
  WriteBytes(mine + "Albums.ini", "[main]\r\nCurrentAlbumId=4\r\n");

  const auto result = InstallInitialSettings(*store_, Albums());
  EXPECT_TRUE(result.wroteValues);
  EXPECT_FALSE(result.createdAlbums);
  EXPECT_EQ(store_->readString(kSettingsKey, "AlbumsPath"), mine);
  EXPECT_EQ(store_->readDword(kSettingsKey, "Transparency", 0), 63u);
  EXPECT_EQ(store_->readString(kSettingsKey, "ChangeInterval"), "odd");
  // The fallback of 7 is not returned, which shows the missing value was actually written.
  EXPECT_EQ(store_->readDword(kSettingsKey, "AddShadow", 7), 1u);
  EXPECT_EQ(ReadBytes(mine + "Albums.ini"), "[main]\r\nCurrentAlbumId=4\r\n");
  EXPECT_FALSE(FileExists(mine + "1.ini"));
  EXPECT_FALSE(std::filesystem::exists(Albums()));

  // On the second run every value is present, so neither flag is set.
  const auto again = InstallInitialSettings(*store_, Albums());
  EXPECT_FALSE(again.wroteValues);
  EXPECT_FALSE(again.createdAlbums);
}

// An existing 1.ini is kept byte for byte, while the missing Albums.ini is still created beside
// it.
TEST_F(InitialSettingsTest, AnExistingFirstLayoutFileIsKept) {
  ASSERT_TRUE(std::filesystem::create_directories(Albums()));
  WriteBytes(Albums() + "1.ini", "[main]\r\nLayersCount=0\r\n");
  InstallInitialSettings(*store_, Albums());
  EXPECT_EQ(ReadBytes(Albums() + "1.ini"), "[main]\r\nLayersCount=0\r\n");
  EXPECT_TRUE(FileExists(Albums() + "Albums.ini"));
}

// A default folder given without its trailing slash is stored with one.
TEST_F(InitialSettingsTest, AddsTheTrailingSlashToTheDefaultFolder) {
  std::string folder = Albums();
  folder.pop_back();
  InstallInitialSettings(*store_, folder);
  EXPECT_EQ(store_->readString(kSettingsKey, "AlbumsPath"), Albums());
}

// GetAlbumsPath would turn an empty stored path into "/", so createdAlbums staying false means
// nothing is written at the root.
TEST_F(InitialSettingsTest, EmptyAlbumsPathCreatesNothingAtTheRoot) {
  store_->writeString(kSettingsKey, "AlbumsPath", "");
  const auto result = InstallInitialSettings(*store_, Albums());
  EXPECT_FALSE(result.createdAlbums);
}

// With a read-only store the first refused write is expected to raise Error rather than be
// skipped.
TEST_F(InitialSettingsTest, RefusedWritesThrow) {
  store_->setReadOnly(true);
  EXPECT_THROW(InstallInitialSettings(*store_, Albums()), Error);
}

}  // namespace
}  // namespace pictaro
