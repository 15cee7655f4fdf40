// Tessaly's program entry: the layout editor's main window, maximised, until it closes. Several
// editors may run at once.
#include <QIcon>

#include "editor/editor_setup.h"
#include "editor/error_report.h"
#include "editor/frm_main.h"

int main(int argc, char** argv) {
  pictaro::ReportingApplication app(argc, argv, pictaro::kEditorErrorReport);
  app.setApplicationName("Tessaly");
  pictaro::EditorSetup setup = pictaro::EditorSetup::ForCurrentProcess();
  app.setWindowIcon(QIcon(QString::fromStdString(setup.programFolder) + "icons/pictaro-editor-48.png"));
  pictaro::TFrmMain frmMain(std::move(setup));
  frmMain.showMaximized();
  return app.exec();
}
