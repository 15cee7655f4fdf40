/*
 * Keeps the process-wide report identity and the headless switch in function-local statics. Every
 * report, log line and event handler goes through them: ShowErrorReport and
 * ReportingApplication::notify end in ShowMessageBox, which either logs and returns or shows the
 * box, depending on the environment and LogBoxesInsteadOfShowing.
 */
#include "platform/ui/error_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pictaro {
namespace {

bool EnvironmentFlag(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty or "0" means off, so PICTARO_DEBUG=0 turns the trace off.
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

ErrorReportIdentity& Identity() {
  // SetErrorReportIdentity copies only the pointers, so the strings given must outlive their use.
  // Until it is called, the tag is "pictaro" and the title is empty.
  static ErrorReportIdentity identity{"", "pictaro"};
  return identity;
}

bool& BoxesLoggedOnly() {
  static bool loggedOnly = false;
  return loggedOnly;
}

}  // namespace

void SetErrorReportIdentity(const ErrorReportIdentity& identity) { Identity() = identity; }

void DebugLog(const std::string& text) {
  if (!EnvironmentFlag("PICTARO_DEBUG")) return;
  std::fprintf(stderr, "%s: %s\n", Identity().logTag, text.c_str());
  std::fflush(stderr);
}

void LogBoxesInsteadOfShowing() { BoxesLoggedOnly() = true; }

void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
  const bool headless = EnvironmentFlag("PICTARO_TEST_NO_MODAL") || BoxesLoggedOnly();
  if (headless || EnvironmentFlag("PICTARO_DEBUG")) {
    std::fprintf(stderr, "%s: message box [%s]: %s\n", Identity().logTag,
                 caption.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
  }
  if (headless) return;
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.exec();
}

void ShowErrorReport(const std::string& text) {
  ShowMessageBox(QString::fromUtf8(Identity().title), QString::fromStdString(text),
                 QMessageBox::Critical);
}

ReportingApplication::ReportingApplication(int& argc, char** argv,
                                           const ErrorReportIdentity& identity)
    : QApplication(argc, argv) {
  SetErrorReportIdentity(identity);
}

bool ReportingApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false when the base notify throws and the error is reported.
  bool handled = false;
  RunReportingErrors([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace pictaro
