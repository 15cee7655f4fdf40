#pragma once
// "Config Photos Folder" (TFrmPhotosFolder): edits the photo folders of "dirs.lis". The dialog
// loads the file when it is created and writes it only when told to (SaveFolders); the opening
// command (ConfigPhotosFolder) decides when.
#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace pictaro {

class TPhotosLib;
class UserPrompts;

class TFrmPhotosFolder : public QDialog {
  Q_OBJECT

 public:
  // Loads "dirs.lis" of `listsFolder`; a file that cannot be read is reported through
  // `prompts` and the dialog starts with what was read before the failure.
  TFrmPhotosFolder(QWidget* owner, std::string listsFolder, UserPrompts& prompts);

  // Writes the list to "dirs.lis", replacing it. Throws FileError.
  void SaveFolders();

  void bt_AddClick();
  void bt_DeleteClick();

 private:
  void FormCreate();

  std::string listsFolder_;
  UserPrompts& prompts_;
  QLabel* Label1;
  QListWidget* lb_folder;
  QPushButton* bt_Add;
  QPushButton* bt_Delete;
  QPushButton* bt_Ok;
  QPushButton* bt_Close;
};

// The tray command: shows the dialog and, when it is confirmed, writes "dirs.lis" and rebuilds
// the photo pool (ReloadDirs). The album is not recomposed.
void ConfigPhotosFolder(QWidget* owner, const std::string& listsFolder, TPhotosLib& photosLib,
                        UserPrompts& prompts);

}  // namespace pictaro
