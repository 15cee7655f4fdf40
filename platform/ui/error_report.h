#pragma once
// The general error report of both programs: an error that a handler lets escape is shown in a
// message box with the error's text, the program's title as caption and an OK button, and the
// program goes on. ReportingApplication catches what escapes an event handler; Guarded wraps
// slots, because an exception must not travel through Qt's signal machinery.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace pictaro {

// Who reports: the caption of the error report and the tag that starts the lines written to
// stderr ("<logTag>: ..."). Each program has one, given to its ReportingApplication.
struct ErrorReportIdentity {
  const char* title;
  const char* logTag;
};

// Makes `identity` the one of the error report, the message boxes and the trace of this process.
// ReportingApplication does it when it is made.
void SetErrorReportIdentity(const ErrorReportIdentity& identity);

// A modal message box with one OK button. With PICTARO_TEST_NO_MODAL=1 in the environment the
// box is not shown (automated tests cannot press OK); with that or PICTARO_DEBUG set, a line
// "<logTag>: message box [caption]: text" goes to stderr.
void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon);

// The error report for an error's text, with the program's title as caption.
void ShowErrorReport(const std::string& text);

// From now on message boxes and error reports are written to stderr ("<logTag>: message box
// [caption]: text") and not shown: for shut-down, where a box nobody answers (the user is
// logging off, SIGTERM came from a script) would keep the process alive.
void LogBoxesInsteadOfShowing();

// Writes "<logTag>: <text>" to stderr when PICTARO_DEBUG is set; a trace for tests and support.
void DebugLog(const std::string& text);

// Runs `action`; an exception escaping it is shown in the error report. True when it finished.
template <typename Action>
bool RunReportingErrors(Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const std::exception& error) {
    ShowErrorReport(error.what());
  } catch (...) {
    ShowErrorReport("Unknown error");
  }
  return false;
}

// A slot that reports what escapes `handler` instead of letting it reach Qt:
//   connect(button, &QPushButton::clicked, this, Guarded([this] { DoIt(); }));
// The handler gets the signal's arguments when it takes them, else none.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)](auto&&... args) mutable {
    RunReportingErrors([&] {
      if constexpr (std::is_invocable_v<Handler&, decltype(args)...>) {
        handler(std::forward<decltype(args)>(args)...);
      } else {
        handler();
      }
    });
  };
}

// The application object: an exception escaping any event handler ends in the error report,
// which carries `identity`.
class ReportingApplication : public QApplication {
 public:
  ReportingApplication(int& argc, char** argv, const ErrorReportIdentity& identity);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pictaro
