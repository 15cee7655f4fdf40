#pragma once
// The per-user runtime folder: where the single-instance lock and the message port live. It must
// be private to the user, or another user could plant a socket or a lock file there.
#include <string>

namespace pictaro {

// $XDG_RUNTIME_DIR when it is a folder owned by the user with mode 0700, else /tmp/pictaro-<uid>,
// created with mode 0700 when missing. Returned without a trailing slash. Throws Error when the
// fallback folder exists but is not private (a link, not a folder, another owner, another mode).
std::string RuntimeDir();

// RuntimeDir with its inputs spelled out: `xdgRuntimeDir` may be null or empty; the fallback is
// `fallbackParent` + "/pictaro-" + the user id.
std::string RuntimeDirFrom(const char* xdgRuntimeDir, const std::string& fallbackParent);

// Makes folder `path` with mode 0700 when it is missing. Throws Error when it cannot be made or
// is not private (see IsPrivateFolder).
void MakePrivateFolder(const std::string& path);

// True when `path` itself (links are not followed) is a folder owned by the effective user with
// mode exactly 0700.
bool IsPrivateFolder(const std::string& path);

}  // namespace pictaro
