/*
 * Builds the wallpaper settings dialog and runs it for the tray command. The constructor creates
 * the named controls, lays them out in a grid, wires the buttons, and loads the folder list last.
 * ChangeWallpaperSettings then fills the other controls from TRegConfig and runs the dialog
 * modally through UserPrompts. On confirmation it writes the settings, saves the list file, and
 * has TWallpaperLib reload and rescan. Loading and saving both use kWallpaperListFile inside
 * listsFolder_.
 */
#include "desktop/frm_change_wallpaper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_controls.h"
#include "desktop/error_report.h"
#include "desktop/library/list_file.h"
#include "desktop/library/wallpaper_lib.h"
#include "desktop/user_prompts.h"
#include "model/settings/reg_config.h"

namespace pictaro {

TfrmChangeWallpaper::TfrmChangeWallpaper(QWidget* owner, std::string listsFolder,
                                         UserPrompts& prompts)
    : QDialog(owner), listsFolder_(std::move(listsFolder)), prompts_(prompts) {
  setObjectName("frmChangeWallpaper");
  setWindowTitle("Change Wallpaper Settings");

  // Every control is created as a child of the dialog, which deletes them with itself.
  cb_enablechange = NewCheckBox(this, "cb_enablechange", "Enable Change Wallpaper Automatically");
  cb_photofolder = NewCheckBox(this, "cb_photofolder", "Using Photos as Wallpaper");
  Label1 = NewLabel(this, "Label1", "Wallpaper Folders:");
  lb_wf = NewFolderListBox(this, "lb_wf");
  lb_wf->setMinimumSize(340, 150);
  bt_Add = NewButton(this, "bt_Add", "&Add");
  bt_Del = NewButton(this, "bt_Del", "&Delete");
  Label2 = NewLabel(this, "Label2", "Interval Time:");
  se_per = NewIntervalSpinEdit(this, "se_per");
  cb_unit = NewUnitList(this, "cb_unit", WallpaperIntervalUnits());
  bt_Ok = NewButton(this, "bt_Ok", "&Ok");
  // Ok is the only default button, so Return accepts the dialog even while the focus is in the
  // spin edit.
  bt_Ok->setDefault(true);
  bt_Cancel = NewButton(this, "bt_Cancel", "&Cancel");

  auto* side = new QVBoxLayout;
  side->addWidget(bt_Add);
  side->addWidget(bt_Del);
  side->addStretch();
  auto* interval = new QHBoxLayout;
  interval->addWidget(Label2);
  interval->addWidget(se_per);
  interval->addWidget(cb_unit);
  interval->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(bt_Ok);
  bottom->addWidget(bt_Cancel);
  // Passing this installs the grid as the dialog's layout, which FixSizeAndCentre reads.
  auto* grid = new QGridLayout(this);
  grid->addWidget(cb_enablechange, 0, 0, 1, 2);
  grid->addWidget(cb_photofolder, 1, 0, 1, 2);
  grid->addWidget(Label1, 2, 0, 1, 2);
  grid->addWidget(lb_wf, 3, 0);
  grid->addLayout(side, 3, 1);
  grid->addLayout(interval, 4, 0, 1, 2);
  grid->addLayout(bottom, 5, 0, 1, 2);

  // Add and Delete are wrapped in Guarded. Ok and Cancel only close the dialog; saving happens
  // later in ChangeWallpaperSettings.
  connect(bt_Add, &QPushButton::clicked, this, Guarded([this] { bt_AddClick(); }));
  connect(bt_Del, &QPushButton::clicked, this, Guarded([this] { bt_DelClick(); }));
  connect(bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  FixSizeAndCentre(*this);
  FormCreate();
}

void TfrmChangeWallpaper::FormCreate() {
  // The result is not needed here: a failure has already been shown, and the list stays empty.
  LoadFolderListReporting(*lb_wf, JoinPath(listsFolder_, kWallpaperListFile), prompts_, this);
}

void TfrmChangeWallpaper::bt_AddClick() {
  // Nothing happens when no folder is chosen. A folder that is already listed is skipped without a
  // message.
  if (const auto folder = prompts_.ChooseFolder(this, "Select Your Wallpaper Folder:")) {
    AddFolderUnlessListed(*lb_wf, *folder);
  }
}

void TfrmChangeWallpaper::bt_DelClick() { DeleteSelectedFolder(*lb_wf); }

void TfrmChangeWallpaper::SaveFolders() {
  SaveFolderList(*lb_wf, JoinPath(listsFolder_, kWallpaperListFile));
}

void ChangeWallpaperSettings(QWidget* owner, const std::string& listsFolder, TRegConfig& config,
                             TWallpaperLib& wallpaperLib, UserPrompts& prompts) {
  TfrmChangeWallpaper dialog(owner, listsFolder, prompts);
  dialog.cb_photofolder->setChecked(config.GetUsingPhotos());
  // A stored value outside 1..99999 shows as the nearest bound, and on confirmation that bound is
  // what gets written back.
  dialog.se_per->setValue(config.GetIntervalCW());
  dialog.cb_unit->setCurrentIndex(config.GetIntervalUnitCW());
  dialog.cb_enablechange->setChecked(config.GetChangeWallpaper());
  // On cancel nothing is written and the list file is left untouched.
  if (!prompts.RunModal(dialog)) return;
  config.SetUsingPhotos(dialog.cb_photofolder->isChecked());
  // ReadValue rather than value, so digits typed just before pressing Return are included.
  config.SetIntervalCW(dialog.se_per->ReadValue());
  config.SetIntervalUnitCW(dialog.cb_unit->currentIndex());
  config.SetChangeWallpaper(dialog.cb_enablechange->isChecked());
  // The list is written after the settings. If SaveFolders throws, the settings are already stored
  // and the library is not reloaded.
  dialog.SaveFolders();
  // The library reloads only after the list file is written, then rescans.
  wallpaperLib.LoadDirs();
  wallpaperLib.ScanWallpapers();
}

}  // namespace pictaro
