#pragma once
// The mouse hook library "qvmmousehook.so", bound at run time. It is optional: when it is missing
// or lacks an entry point, Corvana runs without desktop clicks.
#include <memory>
#include <string>

namespace pictaro {

inline constexpr char kMouseHookLibraryName[] = "qvmmousehook.so";

class MouseHookLibrary {
 public:
  // Loads `path` and looks up SetHook and DelHook. Returns null when the library cannot be
  // loaded or lacks either entry point; nothing stays loaded then, and `failure`, when given,
  // says why (the loader's own words, which name the file).
  static std::unique_ptr<MouseHookLibrary> Load(const std::string& path,
                                                std::string* failure = nullptr);
  // Unloads the library (without calling DelHook).
  ~MouseHookLibrary();

  MouseHookLibrary(const MouseHookLibrary&) = delete;
  MouseHookLibrary& operator=(const MouseHookLibrary&) = delete;

  void SetHook() { setHook_(); }
  void DelHook() { delHook_(); }

 private:
  using EntryPoint = void (*)();
  MouseHookLibrary(void* handle, EntryPoint setHook, EntryPoint delHook)
      : handle_(handle), setHook_(setHook), delHook_(delHook) {}
  void* handle_;
  EntryPoint setHook_;
  EntryPoint delHook_;
};

}  // namespace pictaro
