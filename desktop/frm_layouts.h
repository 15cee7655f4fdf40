#pragma once
// "Layouts Manager" (Tfrm_layouts): lists every layout with its id and name and creates, renames,
// deletes and edits layouts. It works directly on the main window's layout list, so every change
// is written at once, not on closing.
#include <QDialog>
#include <optional>
#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pictaro {

class TAlbums;
class UserPrompts;

class Tfrm_layouts : public QDialog {
  Q_OBJECT

 public:
  // `programFolder` (trailing "/") is where Edit Layout looks for the editor first.
  Tfrm_layouts(QWidget* owner, std::string programFolder, UserPrompts& prompts);

  // Keeps a reference to `albums` (not owned) and fills the list. Throws Error when a layout id
  // is no integer.
  void SetAlbums(TAlbums& albums);
  // One row per layout id, in the layout list's order: the id and the layout's name.
  void LoadLayouts();

  void bt_NewClick();
  void bt_EditLayoutClick();
  void bt_DeleteClick();
  void bt_RenameClick();

 private:
  // The name prompt, asked again while OK comes with an empty field; nothing on Cancel.
  std::optional<std::string> AskLayoutName(const std::string& initial);
  void AppendRow(const std::string& id, const std::string& name);
  QTreeWidgetItem* SelectedRow() const;

  std::string programFolder_;
  UserPrompts& prompts_;
  TAlbums* albums_ = nullptr;
  QTreeWidget* lv_layouts;
  QPushButton* bt_New;
  QPushButton* bt_EditLayout;
  QPushButton* bt_Delete;
  QPushButton* bt_Rename;
  QPushButton* bt_Close;
};

// The tray command: the manager on `albums`, shown modally; nothing follows when it closes.
void ManageLayouts(QWidget* owner, const std::string& programFolder, TAlbums& albums,
                   UserPrompts& prompts);

}  // namespace pictaro
