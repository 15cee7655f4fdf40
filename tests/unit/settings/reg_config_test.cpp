/*
 * Tests for TRegConfig, which reads and writes the program's settings as named values under one
 * registry-store key, and for the RegValue and MemoryRegistryStore it runs on. Each getter reads
 * the store again, so nothing is cached between TRegConfig objects. Integers and booleans are
 * DWORDs, any non-zero DWORD counts as true, and strings end at their first zero byte. A missing
 * or oversized integer fails with "Failed to get data", and a wrong type that fits in 4 bytes
 * fails with "Invalid data type". A missing string reads as empty, and AlbumsPath always ends in
 * one slash. Autorun goes through an AutoRunEntry, whose failures are swallowed and traced to
 * stderr under PICTARO_DEBUG.
 */
#include "model/settings/reg_config.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>

#include "model/core/error.h"

namespace pictaro {
namespace {

// config_ is declared after store_ and autoRun_, and members are initialised in declaration order.
// So both pointers are already set when config_ is built from them.
class RegConfigTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryRegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
  std::shared_ptr<MemoryAutoRun> autoRun_ = std::make_shared<MemoryAutoRun>();
  TRegConfig config_{store_, autoRun_};

  // Put writes a raw value of any type directly into the store, skipping the setters, so tests can
  // plant wrong types and sizes.
  void Put(const char* name, RegValue value) { store_->setValue(kSettingsKey, name, value); }
};

// Returns "<no error>" when nothing is thrown, so a missing throw fails the string comparison with
// a readable message.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "<no error>";
}

// The constructor creates the settings key. With no values stored, integer and boolean getters
// throw, while the string getter returns "".
TEST_F(RegConfigTest, ConstructionCreatesTheEmptyKeyAndEveryIntegerReadThenFails) {
  EXPECT_TRUE(store_->keyExists("software\\PICTARO"));
  EXPECT_EQ(MessageOf([&] { config_.GetTransparency(); }),
            "Failed to get data for 'Transparency'");
  EXPECT_EQ(MessageOf([&] { config_.GetAddShadow(); }), "Failed to get data for 'AddShadow'");
  EXPECT_EQ(config_.GetOriginalWp(), "");
}

TEST_F(RegConfigTest, EveryValueRoundTripsUnderItsName) {
  struct Integer {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Integer integers[] = {
      {"ActionForTray", [&](int v) { config_.SetActionForTray(v); }, [&] { return config_.GetActionForTray(); }},
      {"ChangeInterval", [&](int v) { config_.SetChangeInterval(v); }, [&] { return config_.GetChangeInterval(); }},
      {"IntervalCW", [&](int v) { config_.SetIntervalCW(v); }, [&] { return config_.GetIntervalCW(); }},
      {"IntervalUnit", [&](int v) { config_.SetIntervalUnit(v); }, [&] { return config_.GetIntervalUnit(); }},
      {"IntervalUnitCW", [&](int v) { config_.SetIntervalUnitCW(v); }, [&] { return config_.GetIntervalUnitCW(); }},
      {"OriginalT", [&](int v) { config_.SetOriginalT(v); }, [&] { return config_.GetOriginalT(); }},
      {"OriginalTT", [&](int v) { config_.SetOriginalTT(v); }, [&] { return config_.GetOriginalTT(); }},
      {"Transparency", [&](int v) { config_.SetTransparency(v); }, [&] { return config_.GetTransparency(); }},
  };
  // Each integer gets its own value from 101 to 108, so a getter reading the wrong name would be
  // caught. -5 checks that negative values survive the unsigned DWORD.
  int n = 100;
  for (const Integer& value : integers) {
    value.set(++n);
    EXPECT_EQ(value.get(), n) << value.name;
    EXPECT_EQ(store_->getValue(kSettingsKey, value.name), RegValue::Dword(n)) << value.name;
    value.set(-5);
    EXPECT_EQ(value.get(), -5) << value.name;
  }
  struct Boolean {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> get;
  };
  const Boolean booleans[] = {
      {"AddShadow", [&](bool v) { config_.SetAddShadow(v); }, [&] { return config_.GetAddShadow(); }},
      {"AutoChange", [&](bool v) { config_.SetAutoChange(v); }, [&] { return config_.GetAutoChange(); }},
      {"ChangeWallpaper", [&](bool v) { config_.SetChangeWallpaper(v); }, [&] { return config_.GetChangeWallpaper(); }},
      {"UsingPhotos", [&](bool v) { config_.SetUsingPhotos(v); }, [&] { return config_.GetUsingPhotos(); }},
  };
  for (const Boolean& value : booleans) {
    value.set(true);
    EXPECT_TRUE(value.get()) << value.name;
    // Setters store booleans as exactly 1 or 0, even though reading accepts any non-zero value.
    EXPECT_EQ(store_->getValue(kSettingsKey, value.name), RegValue::Dword(1)) << value.name;
    value.set(false);
    EXPECT_FALSE(value.get()) << value.name;
    EXPECT_EQ(store_->getValue(kSettingsKey, value.name), RegValue::Dword(0)) << value.name;
  }
  config_.SetOriginalWp("/home/ann/sea shore.jpg");
  EXPECT_EQ(config_.GetOriginalWp(), "/home/ann/sea shore.jpg");
  EXPECT_EQ(store_->getValue(kSettingsKey, "OriginalWp"), RegValue::String("/home/ann/sea shore.jpg"));
}

// A slash is added only when one is missing, an empty or absent value becomes "/", and %USER% in
// the expandable string is left as it is.
TEST_F(RegConfigTest, AlbumsPathAlwaysEndsWithOneSlash) {
  EXPECT_EQ(config_.GetAlbumsPath(), "/");
  Put("AlbumsPath", RegValue::String(""));
  EXPECT_EQ(config_.GetAlbumsPath(), "/");
  Put("AlbumsPath", RegValue::String("/home/ann/Albums"));
  EXPECT_EQ(config_.GetAlbumsPath(), "/home/ann/Albums/");
  Put("AlbumsPath", RegValue::String("/home/ann/Albums/"));
  EXPECT_EQ(config_.GetAlbumsPath(), "/home/ann/Albums/");
  Put("AlbumsPath", RegValue::String("/opt/%USER%/a", RegType::kExpandSz));
  EXPECT_EQ(config_.GetAlbumsPath(), "/opt/%USER%/a/");  // returned unexpanded
}

// 0xFFFFFFFF also reads as true. A boolean that was never stored still throws instead of reading
// as false.
TEST_F(RegConfigTest, BooleansAreAnyNonZeroInteger) {
  Put("AddShadow", RegValue::Dword(5));
  EXPECT_TRUE(config_.GetAddShadow());
  Put("AddShadow", RegValue::Dword(0));
  EXPECT_FALSE(config_.GetAddShadow());
  Put("AddShadow", RegValue::Dword(0xFFFFFFFF));
  EXPECT_TRUE(config_.GetAddShadow());
  EXPECT_EQ(MessageOf([&] { config_.GetAutoChange(); }), "Failed to get data for 'AutoChange'");
}

// After the value is deleted the getter throws again; it does not return the 127 set earlier.
TEST_F(RegConfigTest, DeletedIntegerFailsToRead) {
  config_.SetTransparency(127);
  store_->deleteValue(kSettingsKey, "Transparency");
  EXPECT_EQ(MessageOf([&] { config_.GetTransparency(); }),
            "Failed to get data for 'Transparency'");
}

// The size of the data decides which error appears. Data longer than 4 bytes, such as a 5-byte
// string or an 8-byte QWORD, gives "Failed to get data". Data of 4 bytes or fewer that is not a
// DWORD, such as 3 or 1 string bytes or 4 binary bytes, gives "Invalid data type".
TEST_F(RegConfigTest, WrongTypesFailByDataSize) {
  Put("ChangeInterval", RegValue::String("60"));  // 3 bytes with its terminator
  EXPECT_EQ(MessageOf([&] { config_.GetChangeInterval(); }),
            "Invalid data type for 'ChangeInterval'");
  Put("ChangeInterval", RegValue::String("1440"));  // 5 bytes: does not fit
  EXPECT_EQ(MessageOf([&] { config_.GetChangeInterval(); }),
            "Failed to get data for 'ChangeInterval'");
  Put("ChangeInterval", RegValue{11, std::string(8, '\1')});  // a QWORD
  EXPECT_EQ(MessageOf([&] { config_.GetChangeInterval(); }),
            "Failed to get data for 'ChangeInterval'");
  Put("ChangeInterval", RegValue{3, std::string(4, '\0')});  // 4 binary bytes
  EXPECT_EQ(MessageOf([&] { config_.GetChangeInterval(); }),
            "Invalid data type for 'ChangeInterval'");
  Put("AddShadow", RegValue::String(""));
  EXPECT_EQ(MessageOf([&] { config_.GetAddShadow(); }), "Invalid data type for 'AddShadow'");
}

// String getters reject other types whatever their size: a DWORD for AlbumsPath and 8 binary bytes
// for OriginalWp.
TEST_F(RegConfigTest, StringValuesOfAnotherTypeAreInvalid) {
  Put("AlbumsPath", RegValue::Dword(1));
  EXPECT_EQ(MessageOf([&] { config_.GetAlbumsPath(); }), "Invalid data type for 'AlbumsPath'");
  Put("OriginalWp", RegValue{3, "abcdefgh"});
  EXPECT_EQ(MessageOf([&] { config_.GetOriginalWp(); }), "Invalid data type for 'OriginalWp'");
  Put("OriginalWp", RegValue{3, ""});  // no data at all reads as empty
  EXPECT_EQ(config_.GetOriginalWp(), "");
}

// The 11-byte data "/a.jpg\0junk" reads as "/a.jpg"; everything after the zero is dropped.
TEST_F(RegConfigTest, StringsEndAtTheirFirstZero) {
  Put("OriginalWp", RegValue{1, std::string("/a.jpg\0junk", 11)});
  EXPECT_EQ(config_.GetOriginalWp(), "/a.jpg");
}

// Each refused setter throws "Failed to set data for '<name>': " followed by the store's own
// reason, for integer, boolean and string values alike.
TEST_F(RegConfigTest, RefusedWritesFailToSetWithTheStoresReason) {
  store_->setReadOnly(true);
  EXPECT_EQ(MessageOf([&] { config_.SetTransparency(63); }),
            "Failed to set data for 'Transparency': The registry store is read-only");
  EXPECT_EQ(MessageOf([&] { config_.SetUsingPhotos(true); }),
            "Failed to set data for 'UsingPhotos': The registry store is read-only");
  EXPECT_EQ(MessageOf([&] { config_.SetOriginalWp("x"); }),
            "Failed to set data for 'OriginalWp': The registry store is read-only");
}

// A store that exists but cannot be read.
class UnreadableStore : public MemoryRegistryStore {
 public:
  // Every read throws, so the tests can check how TRegConfig passes the failure on.
  std::optional<RegValue> getValue(std::string_view, std::string_view) const override {
    throw Error("Cannot read /home/u/.config/Pictaro/registry.reg: Input/output error");
  }
};

TEST(RegConfigStoreTest, AFailedReadKeepsTheStoresReasonAndAStringReadsAsMissing) {
  // Integer reads attach the store's message after a colon, while a string read treats the failure
  // as a missing value.
  TRegConfig config(std::make_shared<UnreadableStore>(), nullptr);
  EXPECT_EQ(MessageOf([&] { config.GetTransparency(); }),
            "Failed to get data for 'Transparency': Cannot read "
            "/home/u/.config/Pictaro/registry.reg: Input/output error");
  EXPECT_EQ(config.GetOriginalWp(), "");
}

// Two configs share one store, and a write through the second is seen by the first's next read.
TEST_F(RegConfigTest, NothingIsCached) {
  config_.SetTransparency(63);
  EXPECT_EQ(config_.GetTransparency(), 63);
  TRegConfig other(store_, nullptr);
  other.SetTransparency(191);
  EXPECT_EQ(config_.GetTransparency(), 191);
}

// Setting the same state twice, true or false, changes nothing and raises nothing.
TEST_F(RegConfigTest, AutoRunFollowsTheEntry) {
  EXPECT_FALSE(config_.IsAutoRun());
  config_.SetAutoRun(true);
  config_.SetAutoRun(true);
  EXPECT_TRUE(config_.IsAutoRun());
  config_.SetAutoRun(false);
  EXPECT_FALSE(config_.IsAutoRun());
  config_.SetAutoRun(false);
  EXPECT_FALSE(config_.IsAutoRun());
}

// Every call throws, which exercises the path where autorun errors are swallowed.
class BrokenAutoRun : public AutoRunEntry {
 public:
  bool exists() const override { throw Error("broken"); }
  void create() override { throw Error("broken"); }
  void remove() override { throw Error("broken"); }
};

TEST_F(RegConfigTest, AutoRunFailuresAreSilentButTracedUnderDebug) {
  TRegConfig config(store_, std::make_shared<BrokenAutoRun>());
  // PICTARO_DEBUG turns tracing on for these calls. It is removed before any check so that later
  // tests are not traced.
  setenv("PICTARO_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(config.IsAutoRun());
  config.SetAutoRun(true);
  config.SetAutoRun(false);
  const std::string trace = testing::internal::GetCapturedStderr();
  unsetenv("PICTARO_DEBUG");
  EXPECT_NE(trace.find("autorun entry taken as absent: broken"), std::string::npos) << trace;
  EXPECT_NE(trace.find("cannot create the autorun entry: broken"), std::string::npos) << trace;
  EXPECT_NE(trace.find("cannot remove the autorun entry: broken"), std::string::npos) << trace;
  // With no autorun entry, IsAutoRun reads false and SetAutoRun returns without throwing.
  TRegConfig without(store_, nullptr);
  EXPECT_FALSE(without.IsAutoRun());
  without.SetAutoRun(true);
}

// A read-only store cannot create the key, but construction still succeeds. Getters then behave as
// if every value were missing.
TEST(RegConfigStoreTest, ConstructionIgnoresAStoreThatCannotCreateTheKey) {
  auto store = std::make_shared<MemoryRegistryStore>();
  store->setReadOnly(true);
  TRegConfig config(store, nullptr);
  EXPECT_EQ(MessageOf([&] { config.GetIntervalUnit(); }), "Failed to get data for 'IntervalUnit'");
  EXPECT_EQ(config.GetAlbumsPath(), "/");
}

// A DWORD has type 4 and 4 bytes stored low byte first. A string keeps its terminating zero, so
// "ab" is 3 bytes.
TEST(RegValueTest, TypedConstructorsAndAccessors) {
  const RegValue dword = RegValue::Dword(0x3f);
  EXPECT_EQ(dword.type, 4u);
  EXPECT_EQ(dword.data, std::string("\x3f\0\0\0", 4));
  EXPECT_EQ(dword.dword(), 0x3fu);
  const RegValue text = RegValue::String("ab");
  EXPECT_EQ(text.data, std::string("ab\0", 3));
  EXPECT_TRUE(text.isString());
  EXPECT_EQ(text.text(), "ab");
  EXPECT_TRUE(RegValue::String("x", RegType::kExpandSz).isString());
  EXPECT_FALSE(dword.isString());
}

// Key and value names match regardless of case, and keyExists matches whole path parts only, so
// "Control" is not "Control Panel". readDword on a string value returns the fallback. deleteValue
// returns true only when it actually removed something.
TEST(MemoryRegistryStoreTest, NamesCompareWithoutCase) {
  MemoryRegistryStore store;
  store.writeString("Control Panel\\Desktop", "Wallpaper", "/a.png");
  EXPECT_EQ(store.readString("control panel\\DESKTOP", "WALLPAPER"), "/a.png");
  EXPECT_TRUE(store.keyExists("Control Panel"));
  EXPECT_FALSE(store.keyExists("Control"));
  EXPECT_EQ(store.readDword("Control Panel\\Desktop", "Wallpaper", 7), 7u);
  EXPECT_TRUE(store.deleteValue("Control Panel\\Desktop", "wallpaper"));
  EXPECT_FALSE(store.deleteValue("Control Panel\\Desktop", "wallpaper"));
  EXPECT_FALSE(store.valueExists("Control Panel\\Desktop", "Wallpaper"));
}

}  // namespace
}  // namespace pictaro
