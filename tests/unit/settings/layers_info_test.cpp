/*
 * Tests for TLayersInfo, which keeps one layout in an INI file. The file has a [main] section with
 * LayersCount, OffsetX and OffsetY, and a [layerN] section for each slot with l, t, r, b, fn and
 * an optional rot. Each setter writes the file at once, unless a Batch from BeginSave is open;
 * then changes wait until commit() writes them together. A Batch from BeginRead keeps reads on one
 * snapshot of the file. The tests cover missing and malformed data, stale sections, byte-exact
 * output, write errors, visibility to a second reader, a fifty-slot save and angle parsing.
 */
#include "model/settings/layers_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>

#include "model/core/error.h"
#include "settings_test_folder.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::SettingsFolder;
using testing::WriteBytes;

// Each test uses 7.ini in its own fresh temporary folder.
class LayersInfoTest : public ::testing::Test {
 protected:
  std::string Path() const { return folder_.file("7.ini"); }
  SettingsFolder folder_;
};

// A file that is missing or empty gives zero slots and zero offsets instead of an error.
TEST_F(LayersInfoTest, MissingOrEmptyFileHasNoSlots) {
  TLayersInfo missing(Path());
  EXPECT_EQ(missing.GetLayersCount(), 0);
  EXPECT_EQ(missing.GetOffsetX(), 0);
  EXPECT_EQ(missing.GetOffsetY(), 0);
  WriteBytes(Path(), "");
  TLayersInfo empty(Path());
  EXPECT_EQ(empty.GetLayersCount(), 0);
  EXPECT_EQ(empty.GetOffsetX(), 0);
  EXPECT_EQ(empty.GetOffsetY(), 0);
}

// A slot index below LayersCount that has no section reads as all zeros and an empty fn. Both
// outputs are overwritten, so the caller's old values do not survive.
TEST_F(LayersInfoTest, MissingSlotSectionReadsAsEmptySlot) {
  WriteBytes(Path(), "[main]\r\nLayersCount=3\r\n");
  TLayersInfo info(Path());
  TRect rect{1, 2, 3, 4};
  std::string fn = "old";
  info.ReadLayer(2, rect, fn);
  EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
  EXPECT_EQ(fn, "");
}

// Each key is parsed on its own. "0x10" reads as 16, "ten" falls back to 0, the missing r reads as
// 0, and the backslashes in fn come back as forward slashes.
TEST_F(LayersInfoTest, ReadsEachKeyIndependently) {
  WriteBytes(Path(), "[layer0]\r\nl=0x10\r\nt=ten\r\nb=40\r\nfn=Frames\\Wood\\oak.png\r\n");
  TLayersInfo info(Path());
  TRect rect;
  std::string fn;
  info.ReadLayer(0, rect, fn);
  EXPECT_EQ(rect, (TRect{16, 0, 0, 40}));
  EXPECT_EQ(fn, "Frames/Wood/oak.png");
}

// Lowering the count from 3 to 2 leaves [layer2] in the file. ReadLayer(2) still returns its l =
// 3, because the index is not checked against the count.
TEST_F(LayersInfoTest, StaleSlotSectionsBeyondTheCountStayAndAreIgnored) {
  WriteBytes(Path(),
             "[main]\r\nLayersCount=3\r\n[layer0]\r\nl=1\r\n[layer1]\r\nl=2\r\n[layer2]\r\nl=3\r\n");
  TLayersInfo info(Path());
  {
    // The batch holds the writes until commit; leaving the braces ends it.
    IniFile::Batch save = info.BeginSave();
    info.SetLayersCount(2);
    info.WriteLayer(0, {10, 0, 5, 5}, "");
    info.WriteLayer(1, {20, 0, 5, 5}, "");
    save.commit();
  }
  EXPECT_EQ(info.GetLayersCount(), 2);
  TRect rect;
  std::string fn;
  info.ReadLayer(2, rect, fn);
  EXPECT_EQ(rect.left, 3);  // still in the file
}

// Without a batch each setter writes at once. The expected bytes use CRLF line ends, put [main]
// before [layer0], and write the keys in decimal in the order l, t, r, b, fn.
TEST_F(LayersInfoTest, WriteLayerWritesDecimalKeysInOrder) {
  TLayersInfo info(Path());
  info.SetLayersCount(1);
  info.SetOffsetX(100);
  info.SetOffsetY(-3);
  info.WriteLayer(0, {300, 20, 200, 150}, "Frames/Wood/oak.png");
  EXPECT_EQ(ReadBytes(Path()),
            "[main]\r\nLayersCount=1\r\nOffsetX=100\r\nOffsetY=-3\r\n"
            "[layer0]\r\nl=300\r\nt=20\r\nr=200\r\nb=150\r\nfn=Frames/Wood/oak.png\r\n");
  TRect rect;
  std::string fn;
  info.ReadLayer(0, rect, fn);
  EXPECT_EQ(rect, (TRect{300, 20, 200, 150}));
  EXPECT_EQ(fn, "Frames/Wood/oak.png");
  EXPECT_EQ(info.GetOffsetX(), 100);
  EXPECT_EQ(info.GetOffsetY(), -3);
}

// The folder "gone" does not exist, so every write fails with a FileError. Its message starts with
// "Unable to write to <path>: ".
TEST_F(LayersInfoTest, UnwritableFileSaysUnableToWrite) {
  const std::string path = folder_.file("gone/3.ini");
  TLayersInfo info(path);
  const std::string message = "Unable to write to " + path + ": ";  // the reason follows
  try {
    info.SetLayersCount(1);
    FAIL();
  } catch (const FileError& e) {
    // rfind with position 0 can only match at the start, so comparing the result with 0 is a
    // prefix check.
    EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
  }
  try {
    info.WriteLayer(0, {}, "");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
  }
  // Inside a batch the setter itself does not touch the disk; the failure only appears at commit.
  IniFile::Batch save = info.BeginSave();
  info.SetOffsetX(4);
  try {
    save.commit();
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
  }
}

// The writer and the reader are separate objects on the same path. During the batch the reader
// still sees 0 slots; after commit it sees both.
TEST_F(LayersInfoTest, AReaderSeesTheWholeOldOrTheWholeNewLayout) {
  TLayersInfo writer(Path());
  TLayersInfo reader(Path());
  {
    IniFile::Batch save = writer.BeginSave();
    writer.SetLayersCount(2);
    writer.WriteLayer(0, {1, 1, 1, 1}, "");
    EXPECT_EQ(reader.GetLayersCount(), 0);
    writer.WriteLayer(1, {2, 2, 2, 2}, "");
    save.commit();
  }
  EXPECT_EQ(reader.GetLayersCount(), 2);
  TRect rect;
  std::string fn;
  reader.ReadLayer(1, rect, fn);
  EXPECT_EQ(rect, (TRect{2, 2, 2, 2}));
}

// All fifty slots go out in one batch within half a second. Slot 49 reads back as {49*10+100,
// 49*5, 90, 60} = {590, 245, 90, 60}.
TEST_F(LayersInfoTest, SavingFiftySlotsIsOneFastWrite) {
  TLayersInfo info(Path());
  const auto start = std::chrono::steady_clock::now();
  {
    IniFile::Batch save = info.BeginSave();
    info.SetLayersCount(50);
    info.SetOffsetX(10);
    info.SetOffsetY(10);
    for (int i = 0; i < 50; ++i)
      info.WriteLayer(i, {i * 10 + 100, i * 5, 90, 60}, "Frames/Simple/white.png");
    save.commit();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::milliseconds(500));
  TLayersInfo reader(Path());
  EXPECT_EQ(reader.GetLayersCount(), 50);
  TRect rect;
  std::string fn;
  reader.ReadLayer(49, rect, fn);
  EXPECT_EQ(rect, (TRect{590, 245, 90, 60}));
  EXPECT_EQ(fn, "Frames/Simple/white.png");
}

}  // namespace
}  // namespace pictaro

namespace pictaro {
namespace {

// While the BeginRead snapshot is alive, rewriting the file underneath does not change what the
// reader sees: l stays 5 and the count stays 1.
TEST(LayersInfoReadTest, ReadBatchSeesOneVersionOfTheLayout) {
  testing::SettingsFolder folder;
  const std::string path = folder.file("1.ini");
  testing::WriteBytes(path, "[main]\r\nLayersCount=1\r\n[layer0]\r\nl=5\r\n");
  const TLayersInfo reader(path);
  IniFile::Batch snapshot = reader.BeginRead();
  EXPECT_EQ(reader.GetLayersCount(), 1);
  testing::WriteBytes(path, "[main]\r\nLayersCount=2\r\n[layer0]\r\nl=6\r\n");
  TRect rect;
  std::string fn;
  reader.ReadLayer(0, rect, fn);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(reader.GetLayersCount(), 1);
}

// A leading space and a plus sign are accepted, and 390 is brought back to 30. Text, nan and 1e400
// (which overflows a double) read as 0. l is still read in every case.
TEST_F(LayersInfoTest, TurnedSlotsKeepTheirAngle) {
  const std::pair<const char*, double> reads[] = {
      {"", 0},       {"rot=30\r\n", 30},  {"rot=-45.5\r\n", -45.5}, {"rot= +12.25\r\n", 12.25},
      {"rot=390\r\n", 30}, {"rot=abc\r\n", 0}, {"rot=nan\r\n", 0},  {"rot=1e400\r\n", 0},
  };
  for (const auto& [line, angle] : reads) {
    WriteBytes(Path(), std::string("[layer0]\r\nl=5\r\n") + line);
    const LayoutSlot slot = TLayersInfo(Path()).Slot(0);
    EXPECT_DOUBLE_EQ(slot.rot, angle) << line;
    EXPECT_EQ(slot.l, 5) << line;
  }

  // An upright slot is written exactly as before; a turned one adds "rot", and turning it back
  // upright writes 0 over the old angle.
  std::remove(Path().c_str());
  TLayersInfo info(Path());
  // FromBox on a 1280-wide screen turns x = 980 into l = 1280 - 980 = 300.
  LayoutSlot slot = LayoutSlot::FromBox({980, 50, 200, 100}, 1280, "Frames/Wood/oak.png");
  // An upright slot writes no rot key, so the file matches the plain five-key form.
  info.WriteSlot(0, slot);
  EXPECT_EQ(ReadBytes(Path()),
            "[layer0]\r\nl=300\r\nt=50\r\nr=200\r\nb=100\r\nfn=Frames/Wood/oak.png\r\n");
  slot.rot = -12.25;
  info.WriteSlot(0, slot);
  EXPECT_EQ(IniFile(Path()).readString("layer0", "rot", "?"), "-12.25");
  EXPECT_EQ(info.Slot(0), slot);
  slot.rot = 0;
  info.WriteSlot(0, slot);
  // Turning the slot back upright writes "0" instead of dropping the key, so the old -12.25 cannot
  // come back on the next read.
  EXPECT_EQ(IniFile(Path()).readString("layer0", "rot", "?"), "0");
  EXPECT_EQ(info.Slot(0), slot);
}

}  // namespace
}  // namespace pictaro
