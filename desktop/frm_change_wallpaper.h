#pragma once
// "Change Wallpaper Settings" (TfrmChangeWallpaper): the wallpaper folders of "wallpaper.lis" and
// the automatic background change. The dialog loads the folder list when it is created; the
// opening command (ChangeWallpaperSettings) fills the settings controls and acts on confirmation.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace pictaro {

class IntervalSpinEdit;
class TRegConfig;
class TWallpaperLib;
class UserPrompts;

class TfrmChangeWallpaper : public QDialog {
  Q_OBJECT

 public:
  // Loads "wallpaper.lis" of `listsFolder`; a failure is reported through `prompts` and the
  // dialog starts with an empty list.
  TfrmChangeWallpaper(QWidget* owner, std::string listsFolder, UserPrompts& prompts);

  // Writes the list to "wallpaper.lis", replacing it. Throws FileError.
  void SaveFolders();

  void bt_AddClick();
  void bt_DelClick();

  QCheckBox* cb_enablechange;
  QCheckBox* cb_photofolder;
  IntervalSpinEdit* se_per;
  QComboBox* cb_unit;

 private:
  void FormCreate();

  std::string listsFolder_;
  UserPrompts& prompts_;
  QLabel* Label1;
  QListWidget* lb_wf;
  QPushButton* bt_Add;
  QPushButton* bt_Del;
  QLabel* Label2;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;
};

// The tray command: fills the dialog from the settings and shows it. Confirmed, it writes
// "UsingPhotos", "IntervalCW", "IntervalUnitCW", "ChangeWallpaper" (in this order), then
// "wallpaper.lis", then the wallpaper library reloads its folders and rescans them. Nothing is
// recomposed.
void ChangeWallpaperSettings(QWidget* owner, const std::string& listsFolder, TRegConfig& config,
                             TWallpaperLib& wallpaperLib, UserPrompts& prompts);

}  // namespace pictaro
