#pragma once
// Tessaly's general error report: an error that a handler lets escape is shown in a message box
// with the error's text, "Pictaro Editor" as caption and an OK button, and the editor goes on.
// EditorApplication catches what escapes an event handler; Guarded wraps slots, because an
// exception must not travel through Qt's signal machinery.
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace pictaro {

inline constexpr char kEditorTitle[] = "Pictaro Editor";

// A modal message box with one OK button. With PICTARO_TEST_NO_MODAL=1 in the environment the
// box is not shown (automated tests cannot press OK); with that or PICTARO_DEBUG set, a line
// "message box [caption]: text" goes to stderr.
void ShowEditorMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon);

// The error report for an error's text.
void ShowEditorErrorReport(const std::string& text);

// Writes "tessaly: <text>" to stderr when PICTARO_DEBUG is set; a trace for tests and support.
void EditorDebugLog(const std::string& text);

// Runs `action`; an exception escaping it is shown in the error report. True when it finished.
template <typename Action>
bool RunReportingErrors(Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const std::exception& error) {
    ShowEditorErrorReport(error.what());
  } catch (...) {
    ShowEditorErrorReport("Unknown error");
  }
  return false;
}

// A slot that reports what escapes `handler` instead of letting it reach Qt.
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

// The application object: an exception escaping any event handler ends in the error report.
class EditorApplication : public QApplication {
 public:
  EditorApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pictaro
