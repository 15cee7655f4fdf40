#pragma once
// The shared set-up of Corvana's widget tests: the application object, a temporary user (home,
// XDG folders, runtime and program folders) for each test, and small file and event helpers.
#include <functional>
#include <string>

namespace pictaro::uitest {

// The QApplication of the test program, made at first use.
void EnsureApplication();

// A user of its own in a fresh temporary folder: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, a 0700
// XDG_RUNTIME_DIR, an empty program folder and the user's empty Pictaro data folder; removed by
// the destructor.
class TempUser {
 public:
  TempUser();
  ~TempUser();
  TempUser(const TempUser&) = delete;
  TempUser& operator=(const TempUser&) = delete;

  const std::string& root() const { return root_; }
  std::string program() const { return root_ + "/app/"; }  // with trailing "/"
  std::string runtime() const { return root_ + "/run"; }
  std::string lists() const { return root_ + "/home/.local/share/Pictaro/"; }  // the list files
  std::string registryPath() const { return root_ + "/home/.config/Pictaro/registry.reg"; }
  std::string albumsFolder() const { return root_ + "/home/.local/share/Pictaro/Albums/"; }
  // A new folder under the temporary root.
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string root_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// Processes events for `ms` milliseconds.
void RunEventsFor(int ms);
// Processes events until `done` holds; false when it did not within `timeoutMs`.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000);

}  // namespace pictaro::uitest
