#pragma once
// The per-user hierarchical settings store, seen the way the Windows registry shows it: keys are
// paths of names separated by backslashes below the current user's root ("Software\Pictaro",
// "Control Panel\Desktop"), each key holds named, typed values, and key and value names compare
// without case. The model only uses this interface; platform/registry_file.h implements it on a
// file, MemoryRegistryStore below keeps it in memory for tests.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pictaro {

// Value type numbers as the registry has them.
enum class RegType : std::uint32_t {
  kNone = 0,
  kSz = 1,        // string
  kExpandSz = 2,  // string with %VARIABLES%, returned unexpanded
  kBinary = 3,
  kDword = 4,     // 32-bit integer, little endian
  kMultiSz = 7,
  kQword = 11,
};

// One stored value: its type number and its data bytes exactly as the registry would hold them.
// Strings (kSz, kExpandSz) hold their text followed by one zero byte; a kDword holds 4 bytes,
// least significant first. Types the system does not use are kept as they are.
struct RegValue {
  std::uint32_t type = 0;
  std::string data;

  static RegValue String(std::string_view text, RegType type = RegType::kSz);
  static RegValue Dword(std::uint32_t value);

  bool isString() const;  // kSz or kExpandSz
  // The text of a string value: the data up to its first zero byte.
  std::string text() const;
  // The 32-bit integer of a kDword value (data shorter than 4 bytes is zero-extended).
  std::uint32_t dword() const;

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;

  // The value, or nothing when the key or the value does not exist. Every call reads the store.
  // Throws Error only when the store exists but cannot be read.
  virtual std::optional<RegValue> getValue(std::string_view key, std::string_view name) const = 0;
  // Creates the key (and its parents) when missing, then stores the value. Throws Error when
  // the store cannot be written; the store is then unchanged.
  virtual void setValue(std::string_view key, std::string_view name, const RegValue& value) = 0;
  // Removes the value; true when it existed. Throws Error when the store cannot be written.
  virtual bool deleteValue(std::string_view key, std::string_view name) = 0;
  virtual bool keyExists(std::string_view key) const = 0;
  // Creates the key when missing (no value). Throws Error when the store cannot be written.
  virtual void createKey(std::string_view key) = 0;

  // Conveniences on top of the above.
  bool valueExists(std::string_view key, std::string_view name) const {
    return getValue(key, name).has_value();
  }
  // The text of a string value; `fallback` when missing or not a string.
  std::string readString(std::string_view key, std::string_view name,
                         std::string_view fallback = {}) const;
  // A kDword value; `fallback` when missing or of another type.
  std::uint32_t readDword(std::string_view key, std::string_view name,
                          std::uint32_t fallback) const;
  void writeString(std::string_view key, std::string_view name, std::string_view text) {
    setValue(key, name, RegValue::String(text));
  }
  void writeDword(std::string_view key, std::string_view name, std::uint32_t value) {
    setValue(key, name, RegValue::Dword(value));
  }
};

// Keeps everything in memory; for tests and for callers that need a throwaway store.
class MemoryRegistryStore : public RegistryStore {
 public:
  std::optional<RegValue> getValue(std::string_view key, std::string_view name) const override;
  void setValue(std::string_view key, std::string_view name, const RegValue& value) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  bool keyExists(std::string_view key) const override;
  void createKey(std::string_view key) override;

  // Makes every later write throw (a store that refuses writes).
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

 private:
  static std::string Fold(std::string_view name);  // lower case, for comparing names
  std::map<std::string, std::map<std::string, RegValue>> keys_;
  bool readOnly_ = false;
};

}  // namespace pictaro
