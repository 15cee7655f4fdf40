/*
 * Implements the prompt interface with Qt's own modal dialogs. ChooseFolder, AskText and RunModal
 * first check the PICTARO_TEST_NO_MODAL environment variable. When it holds anything other than
 * empty or "0", they show nothing, write the title or caption to stderr and return the cancelled
 * answer: nothing, or false. ShowMessage hands its caption, text and icon to ShowMessageBox and
 * ignores the owner. RunModal writes a DebugLog line before each real run and another after it.
 */
#include "desktop/user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <cstdio>

#include "desktop/error_report.h"

namespace pictaro {
namespace {

bool NoModalRuns() {
  const QByteArray value = qgetenv("PICTARO_TEST_NO_MODAL");
  // Unset or "" gives false, "0" gives false, and "1" or "yes" gives true.
  return !value.isEmpty() && value != "0";
}

void LogSkipped(const QString& what) {
  std::fprintf(stderr, "pictaro: modal dialog [%s] not shown\n", what.toUtf8().constData());
  std::fflush(stderr);
}

}  // namespace

std::optional<QString> QtUserPrompts::ChooseFolder(QWidget* owner, const QString& title) {
  if (NoModalRuns()) {
    LogSkipped(title);
    return std::nullopt;
  }
  const QString folder = QFileDialog::getExistingDirectory(owner, title, QString(),
                                                           QFileDialog::ShowDirsOnly);
  // An empty path from the folder dialog counts as a cancel.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> QtUserPrompts::AskText(QWidget* owner, const QString& caption,
                                              const QString& prompt, const QString& initial,
                                              int maxLength) {
  if (NoModalRuns()) {
    LogSkipped(caption);
    return std::nullopt;
  }
  QInputDialog input(owner);
  input.setWindowTitle(caption);
  input.setLabelText(prompt);
  input.setInputMode(QInputDialog::TextInput);
  input.setTextValue(initial);
  // QInputDialog has no length limit of its own; its one line edit takes it.
  if (auto* edit = input.findChild<QLineEdit*>()) {
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(260);  // room for a name of some length
  }
  if (input.exec() != QDialog::Accepted) return std::nullopt;
  // An empty text with OK comes back as an empty string, not as nothing, so callers can tell it
  // from a cancel.
  return input.textValue();
}

void QtUserPrompts::ShowMessage(QWidget*, const QString& caption, const QString& text,
                                QMessageBox::Icon icon) {
  ShowMessageBox(caption, text, icon);
}

bool QtUserPrompts::RunModal(QDialog& dialog) {
  if (NoModalRuns()) {
    LogSkipped(dialog.windowTitle());
    return false;
  }
  DebugLog("dialog " + dialog.windowTitle().toStdString() + " shown");
  // Only Accepted counts as confirmed; a reject or a closed window gives false.
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  DebugLog("dialog " + dialog.windowTitle().toStdString() +
           (confirmed ? " confirmed" : " closed"));
  return confirmed;
}

}  // namespace pictaro
