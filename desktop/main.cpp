// Corvana's program entry. Without arguments: the single-instance rule, then the hidden main
// window and the message loop. With an option (--status, --change-photos, ...): a command to the
// running instance, without a display.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "desktop/session/control_commands.h"
#include "model/core/error.h"
#include "platform/instance_lock.h"
#include "platform/runtime_dir.h"

namespace {

int RunCorvana(pictaro::ReportingApplication& app) {
  using namespace pictaro;
  CorvanaFolders folders;
  std::unique_ptr<InstanceLock> lock;
  const bool locked = RunReportingErrors([&] {
    folders = CorvanaFolders::ForCurrentUser();
    lock = InstanceLock::TryAcquire(folders.runtime, kCorvanaLockName);
  });
  if (!locked) return 1;
  if (!lock) {
    ShowMessageBox("Pictaro", "Pictaro is running!", QMessageBox::NoIcon);
    return 0;
  }
  int status = 0;
  {
    TFrmMain frmMain(std::move(folders));
    RunReportingErrors([&] { frmMain.CreateViewer(); });
    if (!frmMain.CloseRequested()) status = app.exec();
    // A new start may begin while this one still shuts down; the port and the files it uses
    // tolerate that.
    lock->Release();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (pictaro::IsControlCommandLine(arguments)) {
    std::string runtime;
    try {
      runtime = pictaro::RuntimeDir();
    } catch (const pictaro::Error& error) {
      std::cerr << error.what() << "\n";
      return pictaro::kControlNotRunning;
    }
    return pictaro::RunControlCommandLine(arguments, runtime, std::cout, std::cerr);
  }
  pictaro::ReportingApplication app(argc, argv, pictaro::kCorvanaErrorReport);
  app.setApplicationName("Corvana");
  // The main window is never shown; closing the last dialog must not end the program.
  app.setQuitOnLastWindowClosed(false);
  return RunCorvana(app);
}
