// Corvana's program entry: the single-instance rule, then the hidden main window and the message
// loop. No command-line arguments are read.
#include <memory>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "platform/instance_lock.h"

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
  pictaro::ReportingApplication app(argc, argv, pictaro::kCorvanaErrorReport);
  app.setApplicationName("Corvana");
  // The main window is never shown; closing the last dialog must not end the program.
  app.setQuitOnLastWindowClosed(false);
  return RunCorvana(app);
}
