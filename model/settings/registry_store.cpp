/*
 * Encodes settings values as typed byte strings and keeps an in-memory store of them.
 * RegValue::String and Dword build the bytes, and text and dword decode them. RegistryStore's
 * readString and readDword return the fallback on a missing value or a wrong type instead of
 * throwing. MemoryRegistryStore maps a folded key path to folded value names to values, and it
 * throws on every write while readOnly_ is set. A key counts as existing when it, or any key below
 * it, is stored.
 */
#include "model/settings/registry_store.h"

#include "model/core/error.h"
#include "model/settings/text_util.h"

namespace pictaro {

RegValue RegValue::String(std::string_view text, RegType type) {
  RegValue value;
  value.type = static_cast<std::uint32_t>(type);
  // The data is the text plus one NUL terminator, so "ab" takes 3 bytes.
  value.data.assign(text);
  value.data.push_back('\0');
  return value;
}

RegValue RegValue::Dword(std::uint32_t number) {
  RegValue value;
  value.type = static_cast<std::uint32_t>(RegType::kDword);
  // The least significant byte comes first: 0x01020304 is stored as the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
  return value;
}

bool RegValue::isString() const {
  return type == static_cast<std::uint32_t>(RegType::kSz) ||
         type == static_cast<std::uint32_t>(RegType::kExpandSz);
}

// The text runs up to the first NUL, or covers the whole data when there is none.
std::string RegValue::text() const { return data.substr(0, data.find('\0')); }

std::uint32_t RegValue::dword() const {
  std::uint32_t number = 0;
  // At most 4 bytes are read, little-endian, so shorter data leaves the high bytes 0 and any extra
  // bytes are ignored.
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
    number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return number;
}

std::string RegistryStore::readString(std::string_view key, std::string_view name,
                                      std::string_view fallback) const {
  const auto value = getValue(key, name);
  if (!value || !value->isString()) return std::string(fallback);
  return value->text();
}

std::uint32_t RegistryStore::readDword(std::string_view key, std::string_view name,
                                       std::uint32_t fallback) const {
  const auto value = getValue(key, name);
  if (!value || value->type != static_cast<std::uint32_t>(RegType::kDword)) return fallback;
  return value->dword();
}

// Every lookup and write passes both the key path and the value name through here, so spellings
// that fold alike share one entry.
std::string MemoryRegistryStore::Fold(std::string_view name) { return AsciiLowerCopy(name); }

std::optional<RegValue> MemoryRegistryStore::getValue(std::string_view key,
                                                      std::string_view name) const {
  const auto k = keys_.find(Fold(key));
  if (k == keys_.end()) return std::nullopt;
  const auto v = k->second.find(Fold(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

void MemoryRegistryStore::setValue(std::string_view key, std::string_view name,
                                   const RegValue& value) {
  if (readOnly_) throw Error("The registry store is read-only");
  keys_[Fold(key)][Fold(name)] = value;
}

bool MemoryRegistryStore::deleteValue(std::string_view key, std::string_view name) {
  if (readOnly_) throw Error("The registry store is read-only");
  const auto k = keys_.find(Fold(key));
  // Returns false for a missing key or value; it returns true only when a value was erased.
  return k != keys_.end() && k->second.erase(Fold(name)) > 0;
}

bool MemoryRegistryStore::keyExists(std::string_view key) const {
  const std::string folded = Fold(key);
  // A linear scan. A key also exists when a stored path continues it after a '\', so "Software"
  // exists once "Software\Pictaro" is stored. "Soft" does not, because the next character there is
  // not a separator.
  for (const auto& [path, values] : keys_) {
    if (path == folded) return true;
    if (path.size() > folded.size() && path.compare(0, folded.size(), folded) == 0 &&
        path[folded.size()] == '\\')
      return true;
  }
  return false;
}

void MemoryRegistryStore::createKey(std::string_view key) {
  if (readOnly_) throw Error("The registry store is read-only");
  // operator[] inserts an empty value map only when the key is absent, so the values of an
  // existing key are left alone.
  keys_[Fold(key)];
}

}  // namespace pictaro
