/*
 * Holds the building blocks shared by the settings dialogs. IntervalSpinEdit overrides validate,
 * fixup and valueFromText so that any run of digits can be typed, and the value is brought into
 * 1..99999 only when the text is read or corrected. A folder row shows the decoded path but keeps
 * the raw bytes under kPathBytesRole; LoadFolderList fills rows from the list file and
 * FolderListItems reads the bytes back for saving. The New* factories create named children owned
 * by their parent widget.
 */
#include "desktop/dialog_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "desktop/error_report.h"
#include "desktop/library/list_file.h"
#include "desktop/user_prompts.h"

namespace pictaro {
namespace {

// Where a row keeps the path's bytes.
constexpr int kPathBytesRole = Qt::UserRole;

// True only for a non-empty run of ASCII 0 to 9, so "-5", "+5" and " 5" do not count as numbers
// here.
bool IsAllDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The list takes ownership of the row. The text is for display and comparison; the bytes role is
// what gets saved.
void AppendFolderRow(QListWidget& list, const QByteArray& bytes) {
  auto* row = new QListWidgetItem(QFile::decodeName(bytes), &list);
  row->setData(kPathBytesRole, bytes);
}

}  // namespace

IntervalSpinEdit::IntervalSpinEdit(QWidget* parent) : QSpinBox(parent) {
  setRange(kMinimum, kMaximum);
  setValue(kMinimum);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int IntervalSpinEdit::ReadValue() {
  // interpretText commits the typed text through valueFromText before value() is read, so digits
  // not yet committed by losing the focus still count.
  interpretText();
  return value();
}

// Digits are never refused while typing, so a number beyond the range can be typed and is
// brought into range on leaving the field rather than being cut off at the keyboard.
QValidator::State IntervalSpinEdit::validate(QString& input, int&) const {
  const QString text = input.trimmed();
  // Empty text can still become a number, so it is kept rather than refused.
  if (text.isEmpty()) return QValidator::Intermediate;
  if (!IsAllDigits(text)) return QValidator::Invalid;
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);
  // Digits out of range, such as "0" or "250000", give Intermediate rather than Invalid, so the
  // keystroke stays and fixup corrects it later.
  return ok && number >= kMinimum && number <= kMaximum ? QValidator::Acceptable
                                                        : QValidator::Intermediate;
}

void IntervalSpinEdit::fixup(QString& input) const {
  // Rewrites the text as its corrected value. For example, "0" becomes "1" and "250000" becomes
  // "99999".
  input = QString::number(valueFromText(input));
}

int IntervalSpinEdit::valueFromText(const QString& text) const {
  const QString trimmed = text.trimmed();
  // Empty or non-digit text reads as the minimum.
  if (!IsAllDigits(trimmed)) return kMinimum;
  bool ok = false;
  const qlonglong number = trimmed.toLongLong(&ok);
  // Too many digits for any integer is still a number beyond the range.
  if (!ok || number > kMaximum) return kMaximum;
  // The cast runs only for values within 1..99999. For example, "0" gives 1 and "42" gives 42.
  return number < kMinimum ? kMinimum : static_cast<int>(number);
}

QStringList PhotoIntervalUnits() { return {"minutes", "hours", "days"}; }

QStringList WallpaperIntervalUnits() { return {"minutes", "hours"}; }

void FillUnitList(QComboBox& box, const QStringList& units) {
  box.setEditable(false);
  box.clear();
  box.addItems(units);
  box.setCurrentIndex(0);
}

void LoadFolderList(QListWidget& list, const std::string& listFile) {
  // ReadListFile finishes before the first row is added, so when it throws the list is left as it
  // was.
  for (const std::string& path : ReadListFile(listFile)) {
    AppendFolderRow(list, QByteArray::fromStdString(path));
  }
}

bool LoadFolderListReporting(QListWidget& list, const std::string& listFile, UserPrompts& prompts,
                             QWidget* owner) {
  // Only std::exception and types derived from it are caught. The message shown is what() as it
  // stands.
  try {
    LoadFolderList(list, listFile);
    return true;
  } catch (const std::exception& error) {
    prompts.ShowMessage(owner, QString::fromUtf8(kApplicationTitle),
                        QString::fromStdString(error.what()), QMessageBox::Critical);
    return false;
  }
}

std::vector<std::string> FolderListItems(const QListWidget& list) {
  std::vector<std::string> items;
  items.reserve(list.count());
  for (int i = 0; i < list.count(); ++i) {
    // Uses the stored bytes rather than the shown text, so a name that does not decode is written
    // back unchanged.
    items.push_back(list.item(i)->data(kPathBytesRole).toByteArray().toStdString());
  }
  return items;
}

void SaveFolderList(const QListWidget& list, const std::string& listFile) {
  WriteListFile(listFile, FolderListItems(list));
}

QString TrimControls(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= u' ') ++first;
  while (last > first && text[last - 1].unicode() <= u' ') --last;
  return text.mid(first, last - first);
}

bool AddFolderUnlessListed(QListWidget& list, const QString& path) {
  const QString folder = TrimControls(path);
  for (int i = 0; i < list.count(); ++i) {
    // The comparison uses the decoded row text without case, so "/Photos" is refused when
    // "/photos" is listed.
    if (list.item(i)->text().compare(folder, Qt::CaseInsensitive) == 0) return false;
  }
  // The new row's bytes are the trimmed text in the local 8-bit file-name encoding.
  AppendFolderRow(list, QFile::encodeName(folder));
  return true;
}

void DeleteSelectedFolder(QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  if (selected.isEmpty()) return;
  // Deleting the item removes it from the list. In a list from NewFolderListBox at most one row
  // can be selected.
  delete selected.front();
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QListWidget* NewFolderListBox(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  return list;
}

QComboBox* NewUnitList(QWidget* parent, const char* name, const QStringList& units) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  FillUnitList(*box, units);
  return box;
}

IntervalSpinEdit* NewIntervalSpinEdit(QWidget* parent, const char* name) {
  auto* edit = new IntervalSpinEdit(parent);
  edit->setObjectName(name);
  return edit;
}

void FixSizeAndCentre(QDialog& dialog) {
  if (QLayout* layout = dialog.layout()) {
    // SetFixedSize locks the dialog to the layout's size hint. activate applies it now, so
    // adjustSize and frameGeometry see the final size before centring.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();
  }
  dialog.adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the dialog keeps its position.
  if (screen == nullptr) return;
  QRect frame = dialog.frameGeometry();
  // Uses the available geometry, which leaves out the desktop's panels.
  frame.moveCenter(screen->availableGeometry().center());
  dialog.move(frame.topLeft());
}

}  // namespace pictaro
