#pragma once
// Test helpers for Corvana's dialogs: prompts answered from a script instead of a user. The
// temporary user of each test is in temp_user.h.
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/user_prompts.h"
#include "tests/ui/desktop/temp_user.h"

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

}  // namespace pictaro::uitest
