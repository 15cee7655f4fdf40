#pragma once
// The per-user registry: a text file in the format of a registry export,
// $XDG_CONFIG_HOME/Pictaro/registry.reg (default ~/.config/Pictaro/registry.reg):
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Pictaro]
//   "AlbumsPath"="/home/ann/.local/share/Pictaro/Albums/"
//   "Transparency"=dword:000000ff
//   "Path"=hex(2):25,48,4f,4d,45,25,00
//
//   [HKEY_CURRENT_USER\Control Panel\Desktop]
//   "Wallpaper"="/home/ann/Pictures/sea.jpg"
//
// Strings are written "..." with \\ and \" escapes; a string holding CR or LF is written as
// hex(1). kDword as dword:xxxxxxxx, kBinary as hex:, any other type as hex(N): with its bytes
// kept as they are; long hex lists continue on the next line after a trailing backslash. In a
// file whose first line is "Windows Registry Editor Version 5.00" the bytes of hex(1)/hex(2)
// strings are UTF-16LE, as regedit writes them; in a "REGEDIT4" file (what this class creates)
// they are the 8-bit text. "@" names the key's default value (empty name).
//
// Key and value names compare without case. Every read parses the file afresh (no cache).
// Every write is one read-modify-write under an exclusive flock on "<file>.lock", written with
// WriteFileAtomically (temporary file, fsync, rename, folder fsync): two processes writing at
// the same moment lose nothing, a crash never leaves a torn file. A write waits for a lock held
// by another process a few seconds at most (LockExclusiveWithin), then throws FileError.
//
// The file may be UTF-8 (with or without a byte order mark) or UTF-16 with a byte order mark, as
// regedit exports "Version 5.00" files; a write keeps its encoding and line ends. A file that
// cannot be read, or is larger than kMaxSettingsFileBytes, makes reads and writes throw; it is
// never rewritten. A symbolic link is followed and stays a link (WriteFileAtomically).
//
// Hand-edited files: lines that cannot be parsed (comments, damaged values, values outside any
// key, other roots) are ignored by reads and kept byte for byte by writes. When a value appears
// twice in one key the last one counts (as an import would), and a write of that value replaces
// the last one and drops the others.
#include <memory>
#include <string>

#include "model/settings/registry_store.h"

namespace pictaro {

class TRegConfig;

class RegistryFile : public RegistryStore {
 public:
  explicit RegistryFile(std::string path);

  const std::string& path() const { return path_; }

  // Throws FileError when the file exists but cannot be read.
  std::optional<RegValue> getValue(std::string_view key, std::string_view name) const override;
  // Each throws FileError naming the file and the reason; the file is then unchanged.
  void setValue(std::string_view key, std::string_view name, const RegValue& value) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  bool keyExists(std::string_view key) const override;
  void createKey(std::string_view key) override;

 private:
  std::string path_;
};

// ConfigHome() + "Pictaro/registry.reg".
std::string UserRegistryPath();

// The settings of the current user: TRegConfig on the per-user registry file and the XDG
// autostart entry of the running executable.
std::unique_ptr<TRegConfig> OpenUserRegConfig();

}  // namespace pictaro
