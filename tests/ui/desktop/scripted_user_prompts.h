#pragma once
// Test helpers for Corvana's dialogs: prompts answered from a script instead of a user, and a
// temporary user (home, XDG folders, runtime and program folders) for each test.
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/user_prompts.h"

namespace pictaro::uitest {

// Every question is written to `asked` ("folder <title>", "text <caption>|<prompt>|<initial>|<max>",
// "message <caption>|<text>", "dialog <title>") and answered from the queues; a question with no
// answer left fails the test and is cancelled.
class ScriptedPrompts : public UserPrompts {
 public:
  std::deque<std::optional<QString>> folderAnswers;
  std::deque<std::optional<QString>> textAnswers;
  // Runs for every modal dialog: it may work the dialog's controls; its result is whether the
  // dialog was confirmed. Unset, dialogs are closed without confirmation.
  std::function<bool(QDialog&)> onDialog;
  std::vector<std::string> asked;

  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
  std::optional<QString> AskText(QWidget* owner, const QString& caption, const QString& prompt,
                                 const QString& initial, int maxLength) override;
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                   QMessageBox::Icon icon) override;
  bool RunModal(QDialog& dialog) override;
};

// The QApplication of the test program, made at first use.
void EnsureApplication();

// A user of its own in a fresh temporary folder: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, a 0700
// XDG_RUNTIME_DIR and an empty program folder; removed by the destructor.
class TempUser {
 public:
  TempUser();
  ~TempUser();
  TempUser(const TempUser&) = delete;
  TempUser& operator=(const TempUser&) = delete;

  const std::string& root() const { return root_; }
  std::string program() const { return root_ + "/app/"; }  // with trailing "/"
  std::string runtime() const { return root_ + "/run"; }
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

}  // namespace pictaro::uitest
