/*
 * Maps each named setting onto a RegValue under kSettingsKey of a shared RegistryStore. Store
 * exceptions and malformed values become Error messages built from three formats. Integers and
 * booleans share ReadInteger and WriteInteger, strings share ReadString and WriteString, and each
 * Get/Set pair is a one-line call with its value name. The autorun entry is a separate optional
 * object, and its failures are only traced.
 */
#include "model/settings/reg_config.h"

#include <cstdint>

#include "model/core/debug_trace.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

std::string Message(const char* format, const char* name) {
  std::string message = format;
  // Replaces the first "%s" of the format with the value name.
  message.replace(message.find("%s"), 2, name);
  return message;
}

[[noreturn]] void Fail(const char* format, const char* name) { throw Error(Message(format, name)); }

// Inside a catch block: the failure with the store's own reason after it.
[[noreturn]] void FailWithCause(const char* format, const char* name) {
  // This is used where the store threw, so the message tells both which value failed and the
  // store's reason.
  throw Error(Message(format, name) + ": " + CurrentErrorText());
}

constexpr char kGetFailed[] = "Failed to get data for '%s'";
constexpr char kInvalidType[] = "Invalid data type for '%s'";
constexpr char kSetFailed[] = "Failed to set data for '%s'";

}  // namespace

TRegConfig::TRegConfig(std::shared_ptr<RegistryStore> store, std::shared_ptr<AutoRunEntry> autoRun)
    : store_(std::move(store)), autoRun_(std::move(autoRun)) {
  try {
    store_->createKey(kSettingsKey);
  } catch (...) {
    // Ignored: reads and writes report their own failures.
    DebugTraceUnknown("cannot create the settings key");
  }
}

int TRegConfig::ReadInteger(const char* name) const {
  std::optional<RegValue> value;
  try {
    value = store_->getValue(kSettingsKey, name);
  } catch (...) {
    // A store that throws becomes "Failed to get data" with its reason. Unlike ReadString, a
    // failed integer read is never taken as missing.
    FailWithCause(kGetFailed, name);
  }
  // Like a registry read into a 4-byte buffer: too much data fails before the type is looked at.
  if (!value || value->data.size() > 4) Fail(kGetFailed, name);
  // The order of the checks decides the message. A string value "abcd" is 5 bytes with its
  // terminator and fails as "Failed to get". "abc" is 4 bytes, so it reaches this check and fails
  // as "Invalid data type".
  if (value->type != static_cast<std::uint32_t>(RegType::kDword)) Fail(kInvalidType, name);
  // A DWORD shorter than 4 bytes reads its missing high bytes as zero. The unsigned number is
  // reinterpreted as signed, so 0xFFFFFFFF reads as -1, matching the cast in WriteInteger.
  return static_cast<std::int32_t>(value->dword());
}

// Any nonzero number, such as 2, reads as true; a missing value still throws.
bool TRegConfig::ReadBool(const char* name) const { return ReadInteger(name) != 0; }

std::string TRegConfig::ReadString(const char* name) const {
  std::optional<RegValue> value;
  try {
    value = store_->getValue(kSettingsKey, name);
  } catch (...) {
    DebugTraceUnknown(std::string("setting ") + name + " reads as missing");
    return {};  // a value that cannot be read reads as missing
  }
  // Empty data returns "" before the type is checked, so an empty value of any type reads as
  // missing. Non-empty data of a non-string type throws.
  if (!value || value->data.empty()) return {};
  if (!value->isString()) Fail(kInvalidType, name);
  // text() stops at the first NUL, so the terminator that RegValue::String adds is never returned.
  return value->text();
}

void TRegConfig::WriteInteger(const char* name, int value) {
  try {
    store_->setValue(kSettingsKey, name, RegValue::Dword(static_cast<std::uint32_t>(value)));
  } catch (...) {
    FailWithCause(kSetFailed, name);
  }
}

void TRegConfig::WriteBool(const char* name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegConfig::WriteString(const char* name, const std::string& value) {
  try {
    store_->setValue(kSettingsKey, name, RegValue::String(value));
  } catch (...) {
    FailWithCause(kSetFailed, name);
  }
}

int TRegConfig::GetActionForTray() const { return ReadInteger("ActionForTray"); }
void TRegConfig::SetActionForTray(int value) { WriteInteger("ActionForTray", value); }
bool TRegConfig::GetAddShadow() const { return ReadBool("AddShadow"); }
void TRegConfig::SetAddShadow(bool value) { WriteBool("AddShadow", value); }
std::string TRegConfig::GetAlbumMonitor() const { return ReadString("AlbumMonitor"); }
void TRegConfig::SetAlbumMonitor(const std::string& value) { WriteString("AlbumMonitor", value); }

std::string TRegConfig::GetAlbumsPath() const {
  std::string path = ReadString("AlbumsPath");
  // For example, "/home/a/Albums" becomes "/home/a/Albums/", while a value already ending in "/"
  // comes back unchanged.
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

bool TRegConfig::GetAutoChange() const { return ReadBool("AutoChange"); }
void TRegConfig::SetAutoChange(bool value) { WriteBool("AutoChange", value); }
int TRegConfig::GetChangeInterval() const { return ReadInteger("ChangeInterval"); }
void TRegConfig::SetChangeInterval(int value) { WriteInteger("ChangeInterval", value); }
bool TRegConfig::GetChangeWallpaper() const { return ReadBool("ChangeWallpaper"); }
void TRegConfig::SetChangeWallpaper(bool value) { WriteBool("ChangeWallpaper", value); }
int TRegConfig::GetIntervalCW() const { return ReadInteger("IntervalCW"); }
void TRegConfig::SetIntervalCW(int value) { WriteInteger("IntervalCW", value); }
int TRegConfig::GetIntervalUnit() const { return ReadInteger("IntervalUnit"); }
void TRegConfig::SetIntervalUnit(int value) { WriteInteger("IntervalUnit", value); }
int TRegConfig::GetIntervalUnitCW() const { return ReadInteger("IntervalUnitCW"); }
void TRegConfig::SetIntervalUnitCW(int value) { WriteInteger("IntervalUnitCW", value); }
int TRegConfig::GetOriginalT() const { return ReadInteger("OriginalT"); }
void TRegConfig::SetOriginalT(int value) { WriteInteger("OriginalT", value); }
int TRegConfig::GetOriginalTT() const { return ReadInteger("OriginalTT"); }
void TRegConfig::SetOriginalTT(int value) { WriteInteger("OriginalTT", value); }
std::string TRegConfig::GetOriginalWp() const { return ReadString("OriginalWp"); }
void TRegConfig::SetOriginalWp(const std::string& value) { WriteString("OriginalWp", value); }
int TRegConfig::GetTransparency() const { return ReadInteger("Transparency"); }
void TRegConfig::SetTransparency(int value) { WriteInteger("Transparency", value); }
bool TRegConfig::GetUsingPhotos() const { return ReadBool("UsingPhotos"); }
void TRegConfig::SetUsingPhotos(bool value) { WriteBool("UsingPhotos", value); }

bool TRegConfig::IsAutoRun() const {
  // Without an entry object there is nothing to ask, so autorun reads as off.
  if (!autoRun_) return false;
  try {
    return autoRun_->exists();
  } catch (...) {
    DebugTraceUnknown("autorun entry taken as absent");
    return false;
  }
}

void TRegConfig::SetAutoRun(bool flag) {
  // Without an entry object the request is dropped silently.
  if (!autoRun_) return;
  try {
    // Both branches share one handler, so a create or remove that fails only leaves a trace, and
    // the caller cannot tell it apart from success.
    if (flag)
      autoRun_->create();
    else
      autoRun_->remove();
  } catch (...) {
    // The autorun entry never reports a failure.
    DebugTraceUnknown(flag ? "cannot create the autorun entry" : "cannot remove the autorun entry");
  }
}

}  // namespace pictaro
