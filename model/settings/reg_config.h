#pragma once
// TRegConfig: the typed settings of both programs, one named value each in the key
// "Software\Pictaro" of the per-user registry store. A thin layer: every read goes to the store,
// nothing is cached, and there are no defaults here (the first start writes the initial values,
// see initial_settings.h).
//
// Errors (Error, uncaught here, for the caller's error report):
//   "Failed to get data for '<name>'"  an integer or boolean that is missing, that is stored with
//                                      more than 4 bytes of data, or any read the store fails;
//   "Invalid data type for '<name>'"   an integer or boolean stored with another type in at most
//                                      4 bytes, or "AlbumsPath"/"OriginalWp" stored as a non-string;
//   "Failed to set data for '<name>'"  a write the store refuses.
// When the store itself failed, its reason follows: "Failed to set data for 'Transparency':
// Cannot write ...". A missing string reads as the empty string. The autorun operations never
// fail visibly; their failures, like a string that cannot be read, leave a trace under
// PICTARO_DEBUG.
#include <memory>
#include <string>

#include "model/settings/autorun.h"
#include "model/settings/registry_store.h"

namespace pictaro {

inline constexpr char kSettingsKey[] = "Software\\Pictaro";

class TRegConfig {
 public:
  // Opens the settings key of `store`, creating it when missing; a failure to create it is
  // ignored (reads of integers then fail, writes fail as usual). `autoRun` may be null: then
  // IsAutoRun is false and SetAutoRun does nothing.
  TRegConfig(std::shared_ptr<RegistryStore> store, std::shared_ptr<AutoRunEntry> autoRun);

  RegistryStore& store() { return *store_; }

  int GetActionForTray() const;
  void SetActionForTray(int value);
  bool GetAddShadow() const;
  void SetAddShadow(bool value);
  // The connector name of the monitor that shows the album ("HDMI-1"); empty for the primary one.
  std::string GetAlbumMonitor() const;
  void SetAlbumMonitor(const std::string& value);
  // "AlbumsPath" with a trailing "/" appended when it does not end in one; "/" when missing.
  std::string GetAlbumsPath() const;
  bool GetAutoChange() const;
  void SetAutoChange(bool value);
  int GetChangeInterval() const;
  void SetChangeInterval(int value);
  bool GetChangeWallpaper() const;
  void SetChangeWallpaper(bool value);
  int GetIntervalCW() const;
  void SetIntervalCW(int value);
  int GetIntervalUnit() const;
  void SetIntervalUnit(int value);
  int GetIntervalUnitCW() const;
  void SetIntervalUnitCW(int value);
  int GetOriginalT() const;
  void SetOriginalT(int value);
  int GetOriginalTT() const;
  void SetOriginalTT(int value);
  std::string GetOriginalWp() const;
  void SetOriginalWp(const std::string& value);
  int GetTransparency() const;
  void SetTransparency(int value);
  bool GetUsingPhotos() const;
  void SetUsingPhotos(bool value);

  // Whether the autorun entry exists; false on any failure.
  bool IsAutoRun() const;
  // true creates the entry for the running executable, false removes it; failures are swallowed.
  void SetAutoRun(bool flag);

  // The typed accessors behind the operations above, for any value name of the settings key.
  int ReadInteger(const char* name) const;
  bool ReadBool(const char* name) const;
  std::string ReadString(const char* name) const;
  void WriteInteger(const char* name, int value);
  void WriteBool(const char* name, bool value);
  void WriteString(const char* name, const std::string& value);

 private:
  std::shared_ptr<RegistryStore> store_;
  std::shared_ptr<AutoRunEntry> autoRun_;
};

}  // namespace pictaro
