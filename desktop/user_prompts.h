#pragma once
// The modal questions Corvana's dialogs ask: the folder chooser, the name prompt, the message box
// and the modal run of a dialog itself. The dialogs ask through this interface so that tests can
// answer in place of a user (a scripted implementation) without nested modal loops.
#include <QMessageBox>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace pictaro {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // A modal folder chooser titled `title`: the full path of an existing folder, or nothing when
  // the user cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) = 0;
  // A modal one-line text prompt holding `initial` at first, at most `maxLength` characters: the
  // text as typed when OK was pressed, nothing on Cancel.
  virtual std::optional<QString> AskText(QWidget* owner, const QString& caption,
                                         const QString& prompt, const QString& initial,
                                         int maxLength) = 0;
  // A modal message box with one OK button.
  virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                           QMessageBox::Icon icon) = 0;
  // Shows `dialog` modally; true when it was confirmed (accepted).
  virtual bool RunModal(QDialog& dialog) = 0;
};

// The real thing: Qt's folder dialog, input dialog, message box and QDialog::exec. With
// PICTARO_TEST_NO_MODAL set nothing is shown (automated runs cannot answer): choosers and
// prompts are cancelled, dialogs are not confirmed, and a line "modal dialog [title]" or
// "message box [caption]: text" goes to stderr instead.
class QtUserPrompts : public UserPrompts {
 public:
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
  std::optional<QString> AskText(QWidget* owner, const QString& caption, const QString& prompt,
                                 const QString& initial, int maxLength) override;
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                   QMessageBox::Icon icon) override;
  bool RunModal(QDialog& dialog) override;
};

}  // namespace pictaro
