/*
 * Implements the editor's stderr debug lines, its message box and its error report. An environment
 * flag controls each one, and its crash-guarded application class runs every event dispatch
 * through RunReportingErrors.
 */
#include "editor/error_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pictaro {
namespace {

bool EnvironmentFlag(const char* name) {
  const char* value = std::getenv(name);
  // Unset, "" and "0" read as off; any other value, such as "1", reads as on.
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

void EditorDebugLog(const std::string& text) {
  if (!EnvironmentFlag("PICTARO_DEBUG")) return;
  std::fprintf(stderr, "tessaly: %s\n", text.c_str());
  std::fflush(stderr);
}

void ShowEditorMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
  const bool headless = EnvironmentFlag("PICTARO_TEST_NO_MODAL");
  // In headless runs the box becomes a stderr line only; with PICTARO_DEBUG alone the line is
  // written and the box is still shown.
  if (headless || EnvironmentFlag("PICTARO_DEBUG")) {
    std::fprintf(stderr, "tessaly: message box [%s]: %s\n", caption.toUtf8().constData(),
                 text.toUtf8().constData());
    std::fflush(stderr);
  }
  if (headless) return;
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.exec();
}

void ShowEditorErrorReport(const std::string& text) {
  ShowEditorMessageBox(QString::fromUtf8(kEditorTitle), QString::fromStdString(text),
                       QMessageBox::Critical);
}

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // handled starts false, so an event counts as unhandled unless QApplication::notify runs and
  // returns true.
  RunReportingErrors([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace pictaro
