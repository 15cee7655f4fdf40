#pragma once
// "Quick Start" (TFrmQuickStart): the first-run page shown at the end of start-up while no photo
// folder is configured. It gathers the photo folders, the photo change interval and the
// wallpaper settings, and always proposes the program's own "Wallpaper" folder.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace pictaro {

class IntervalSpinEdit;
class TPhotosLib;
class TRegConfig;
class TWallpaperLib;
class UserPrompts;

class TFrmQuickStart : public QDialog {
  Q_OBJECT

 public:
  // Loads "dirs.lis", then "wallpaper.lis" of `listsFolder`, then proposes the "Wallpaper" folder
  // of `programFolder`. A list that cannot be read is reported through `prompts` and ends the
  // loading there; the dialog is shown all the same.
  TFrmQuickStart(QWidget* owner, std::string listsFolder, std::string programFolder,
                 UserPrompts& prompts);

  // Writes the photo folders to "dirs.lis", then the wallpaper folders to "wallpaper.lis".
  // Throws FileError.
  void SaveFolders();

  void bt_AddClick();
  void bt_DeleteClick();
  void Button1Click();
  void bt_DelClick();

  QCheckBox* cb_autochange;
  IntervalSpinEdit* se_per;
  QComboBox* cb_unit;
  QCheckBox* cb_enablechange;
  QCheckBox* cb_photofolder;
  IntervalSpinEdit* se_perWP;
  QComboBox* cb_unitWP;

 private:
  void FormCreate();
  QGroupBox* BuildPhotoFolderGroup();
  QGroupBox* BuildPhotoIntervalGroup();
  QGroupBox* BuildWallpaperGroup();

  std::string listsFolder_;
  std::string programFolder_;
  UserPrompts& prompts_;
  QLabel* heading_;
  QListWidget* lb_folder;
  QPushButton* bt_Add;
  QPushButton* bt_Delete;
  QLabel* Label1;
  QLabel* Label3;
  QListWidget* lb_wf;
  QPushButton* Button1;
  QPushButton* bt_Del;
  QLabel* Label4;
  QPushButton* bt_Ok;
};

struct QuickStartParts {
  QWidget* owner = nullptr;
  std::string listsFolder;    // the user's list files
  std::string programFolder;  // its "Wallpaper" folder is proposed
  TRegConfig& config;
  TPhotosLib& photosLib;
  TWallpaperLib& wallpaperLib;
  UserPrompts& prompts;
  // The main window's ChangePhotos: the user's photos replace the placeholders at once.
  std::function<void()> changePhotos;
};

// The main window's ShowQuickStart: fills the dialog from the settings and shows it. Confirmed,
// it writes both list files, reloads both libraries, writes "AutoChange", "ChangeInterval",
// "IntervalUnit", "UsingPhotos", "IntervalCW", "IntervalUnitCW", "ChangeWallpaper" (in this
// order) and changes the photos. Closed any other way, it changes nothing.
void ShowQuickStartDialog(const QuickStartParts& parts);

}  // namespace pictaro
