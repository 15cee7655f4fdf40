/*
 * Loads the mouse hook library with dlopen, resolves its SetHook and DelHook entry points and
 * wraps the handle, so that destroying the object unloads the library; when loading fails, the
 * reason goes to the optional failure string.
 */
#include "platform/mouse_hook_library.h"

#include <dlfcn.h>

namespace pictaro {

std::unique_ptr<MouseHookLibrary> MouseHookLibrary::Load(const std::string& path,
                                                        std::string* failure) {
  const auto fail = [failure](const std::string& why) {
    if (failure != nullptr) *failure = why;
    return nullptr;
  };
  // A path with a slash is opened as given; dlopen never searches elsewhere for it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return fail(why != nullptr ? why : path + ": cannot be loaded");
  }
  auto setHook = reinterpret_cast<EntryPoint>(dlsym(handle, "SetHook"));
  auto delHook = reinterpret_cast<EntryPoint>(dlsym(handle, "DelHook"));
  // Both entry points must resolve; on a miss the handle is closed before returning, so a failed
  // Load leaves nothing loaded.
  if (setHook == nullptr || delHook == nullptr) {
    dlclose(handle);
    return fail(path + ": no SetHook and DelHook in it");
  }
  return std::unique_ptr<MouseHookLibrary>(new MouseHookLibrary(handle, setHook, delHook));
}

MouseHookLibrary::~MouseHookLibrary() { dlclose(handle_); }

}  // namespace pictaro
