#pragma once
// Controls and helpers shared by Corvana's settings dialogs: the interval spin edit, the unit
// lists, the folder list boxes with their list files, and the fixed, centred dialog frame.
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QListWidget;
class QWidget;

namespace pictaro {

class UserPrompts;

// An interval in whole units, 1..99999, 1 until set. A value set outside the range shows as the
// nearest bound; typed digits are taken whatever their number and brought into range when the
// field loses the focus; text that is no integer reads as 1.
class IntervalSpinEdit : public QSpinBox {
 public:
  static constexpr int kMinimum = 1;
  static constexpr int kMaximum = 99999;

  explicit IntervalSpinEdit(QWidget* parent = nullptr);

  // The value the field shows now, typed text included even before the field lost the focus
  // (the dialog may be confirmed with Return while typing).
  int ReadValue();

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  int valueFromText(const QString& text) const override;
};

// Unit names, their index being the stored value.
QStringList PhotoIntervalUnits();      // "minutes", "hours", "days"
QStringList WallpaperIntervalUnits();  // "minutes", "hours"

// Makes `box` a drop-down list of `units` without free text, the first entry selected.
void FillUnitList(QComboBox& box, const QStringList& units);

// Folder list boxes: single selection, no sorting, one full folder path per row in list-file
// order. A row keeps the path's bytes as they were read, so saving writes back exactly what was
// loaded, even bytes that are not text.
void LoadFolderList(QListWidget& list, const std::string& listFile);
// LoadFolderList, with a failure shown to the user as the error report through `prompts`; the
// dialog is shown all the same. False when the file could not be read.
bool LoadFolderListReporting(QListWidget& list, const std::string& listFile, UserPrompts& prompts,
                             QWidget* owner);
void SaveFolderList(const QListWidget& list, const std::string& listFile);
std::vector<std::string> FolderListItems(const QListWidget& list);
// Appends `path` without leading and trailing blanks and control characters, unless the list
// holds it already (letter case not counted). True when it was appended.
bool AddFolderUnlessListed(QListWidget& list, const QString& path);
// Removes the selected row; nothing when none is selected.
void DeleteSelectedFolder(QListWidget& list);
// `text` without the blanks and control characters at both ends.
QString TrimControls(const QString& text);

// Controls named for tests and for the error report's context. Buttons never become the default
// by having the focus, so Return confirms only through the one made default.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption);
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption);
QListWidget* NewFolderListBox(QWidget* parent, const char* name);
QComboBox* NewUnitList(QWidget* parent, const char* name, const QStringList& units);
IntervalSpinEdit* NewIntervalSpinEdit(QWidget* parent, const char* name);

// Gives `dialog` the fixed size of its layout and puts it in the middle of the desktop.
void FixSizeAndCentre(QDialog& dialog);

}  // namespace pictaro
