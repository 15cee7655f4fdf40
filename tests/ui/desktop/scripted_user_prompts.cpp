/*
 * Answers UserPrompts calls from a script. Every call first appends a line to asked. ChooseFolder
 * and AskText then pop the next answer from their own queue, and an empty queue gives a non-fatal
 * test failure plus a cancel. ShowMessage only records, and RunModal hands the dialog to onDialog.
 */
#include "scripted_user_prompts.h"

#include <gtest/gtest.h>

namespace pictaro::uitest {
namespace {

// The caller must have checked that answers is non-empty. The value is copied out before
// pop_front, because pop_front destroys the front element.
std::optional<QString> TakeFront(std::deque<std::optional<QString>>& answers) {
  const bool given = answers.front().has_value();
  const QString text = given ? *answers.front() : QString();
  answers.pop_front();
  if (!given) return std::nullopt;
  return text;
}

}  // namespace

std::optional<QString> ScriptedPrompts::ChooseFolder(QWidget*, const QString& title) {
  asked.push_back("folder " + title.toStdString());
  if (folderAnswers.empty()) {
    // ADD_FAILURE lets the test go on, so the code under test sees an ordinary cancel.
    ADD_FAILURE() << "unexpected folder chooser " << title.toStdString();
    return std::nullopt;
  }
  return TakeFront(folderAnswers);
}

std::optional<QString> ScriptedPrompts::AskText(QWidget*, const QString& caption,
                                                const QString& prompt, const QString& initial,
                                                int maxLength) {
  asked.push_back("text " + caption.toStdString() + "|" + prompt.toStdString() + "|" +
                  initial.toStdString() + "|" + std::to_string(maxLength));
  if (textAnswers.empty()) {
    ADD_FAILURE() << "unexpected text prompt " << caption.toStdString();
    return std::nullopt;
  }
  return TakeFront(textAnswers);
}

void ScriptedPrompts::ShowMessage(QWidget*, const QString& caption, const QString& text,
                                  QMessageBox::Icon) {
  asked.push_back("message " + caption.toStdString() + "|" + text.toStdString());
}

bool ScriptedPrompts::RunModal(QDialog& dialog) {
  asked.push_back("dialog " + dialog.windowTitle().toStdString());
  // With onDialog unset, every dialog counts as not confirmed.
  return onDialog ? onDialog(dialog) : false;
}

}  // namespace pictaro::uitest
