/*
 * Creates the Qt application once per test program and gives each TempUser a fresh /tmp tree.
 * HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR are pointed into that tree, so the code
 * under test reads and writes only there, and the destructor deletes it. The file helpers move raw
 * bytes, and the event helpers pump Qt's event loop in slices of at most 20 ms.
 */
#include "tests/ui/desktop/temp_user.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "desktop/error_report.h"

namespace pictaro::uitest {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "corvana_ui_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt's input devices down among the exit handlers crashes.
  static auto* app = new ReportingApplication(argc, argv, kCorvanaErrorReport);
  // Without this, closing the last window of one test would make the application quit.
  app->setQuitOnLastWindowClosed(false);
}

TempUser::TempUser() {
  EnsureApplication();
  char pattern[] = "/tmp/pictaro-ui-XXXXXX";
  // mkdtemp overwrites the XXXXXX in place, so pattern then holds the new folder's path.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const char* sub : {"/home", "/run", "/app"}) std::filesystem::create_directory(root_ + sub);
  // XDG_RUNTIME_DIR is expected to be accessible to its owner only.
  chmod((root_ + "/run").c_str(), 0700);
  std::filesystem::create_directories(lists());
  // setenv with overwrite 1 changes the whole process, so the most recently constructed TempUser's
  // folders are the ones in effect.
  setenv("HOME", (root_ + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ + "/home/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
  setenv("PICTARO_TEST_NO_MODAL", "1", 1);
}

TempUser::~TempUser() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(root_, ignored);
}

std::string TempUser::MakeFolder(const std::string& name) const {
  const std::string folder = root_ + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

// An unreadable or missing file yields an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  // The temporary stream is flushed and closed at the end of this statement. A path in a missing
  // folder writes nothing and reports nothing.
  std::ofstream(path, std::ios::binary) << content;
}

void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// done is tested before the clock, so a condition met just after the timeout still returns true.
// The overshoot is at most one 20 ms slice.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace pictaro::uitest
