/*
 * Builds the first-run dialog, which has three grouped sections: photo folders, the photo change
 * interval, and the wallpaper folders with their interval. It also provides the function that runs
 * the dialog. The constructor builds each group through a Build* helper that both creates the
 * widgets and stores them in members, then wires the four folder buttons through Guarded and loads
 * both lists in FormCreate. ShowQuickStartDialog copies the settings into the public controls and
 * runs the dialog modally. Only on confirmation does it save both list files, reload the photo and
 * wallpaper libraries, write the settings back and call changePhotos. Its only button is Ok.
 */
#include "desktop/frm_quick_start.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_controls.h"
#include "desktop/error_report.h"
#include "desktop/library/list_file.h"
#include "desktop/library/photos_lib.h"
#include "desktop/library/wallpaper_lib.h"
#include "desktop/user_prompts.h"
#include "model/settings/reg_config.h"

namespace pictaro {
namespace {

// The program's own backgrounds, proposed to every new user.
constexpr char kProgramWallpaperFolder[] = "Wallpaper";

// The group is a child of `parent`, so Qt deletes it with the dialog; the caller installs the
// group's layout.
QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& caption) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  // Only the caption is bold and blue; the controls inside keep the dialog's look.
  group->setStyleSheet("QGroupBox { font-weight: bold; } QGroupBox::title { color: #0000ff; }");
  return group;
}

// The stretch under the two buttons keeps them at the top of the column instead of spreading them
// over the height of the list box beside them.
QVBoxLayout* ButtonColumn(QPushButton* first, QPushButton* second) {
  auto* column = new QVBoxLayout;
  column->addWidget(first);
  column->addWidget(second);
  column->addStretch();
  return column;
}

}  // namespace

TFrmQuickStart::TFrmQuickStart(QWidget* owner, std::string listsFolder, std::string programFolder,
                               UserPrompts& prompts)
    : QDialog(owner),
      listsFolder_(std::move(listsFolder)),
      programFolder_(std::move(programFolder)),
      prompts_(prompts) {
  setObjectName("FrmQuickStart");
  setWindowTitle("Quick Start");

  heading_ = NewLabel(this, "lb_heading",
                      "For Pictaro successful run, you need to configure some parameters");
  heading_->setWordWrap(true);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  bt_Ok = NewButton(this, "bt_Ok", "&Ok");
  bt_Ok->setDefault(true);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(bt_Ok);
  auto* page = new QVBoxLayout(this);
  page->addWidget(heading_);
  // Each Build* call creates and stores its group's widgets, so all groups must be built before
  // the connect calls below use bt_Add, bt_Delete, Button1 and bt_Del.
  page->addWidget(BuildPhotoFolderGroup());
  page->addWidget(BuildPhotoIntervalGroup());
  page->addWidget(BuildWallpaperGroup());
  page->addLayout(bottom);

  connect(bt_Add, &QPushButton::clicked, this, Guarded([this] { bt_AddClick(); }));
  connect(bt_Delete, &QPushButton::clicked, this, Guarded([this] { bt_DeleteClick(); }));
  // Button1 and bt_Del are the wallpaper list's Add and Delete; bt_Add and bt_Delete act on the
  // photo folders.
  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(bt_Del, &QPushButton::clicked, this, Guarded([this] { bt_DelClick(); }));
  connect(bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
  FixSizeAndCentre(*this);
  // Runs after every group is built because it fills both list boxes.
  FormCreate();
}

QGroupBox* TFrmQuickStart::BuildPhotoFolderGroup() {
  QGroupBox* group = NewGroup(this, "gb_photos", "1.Configure your photos folder:");
  lb_folder = NewFolderListBox(group, "lb_folder");
  lb_folder->setMinimumWidth(360);
  lb_folder->setFixedHeight(110);
  bt_Add = NewButton(group, "bt_Add", "&Add");
  bt_Delete = NewButton(group, "bt_Delete", "&Delete");
  // Giving the group to the layout constructor installs the layout on the group box.
  auto* row = new QHBoxLayout(group);
  row->addWidget(lb_folder);
  row->addLayout(ButtonColumn(bt_Add, bt_Delete));
  return group;
}

QGroupBox* TFrmQuickStart::BuildPhotoIntervalGroup() {
  QGroupBox* group = NewGroup(this, "gb_interval", "2.Set the time interval for photos change");
  cb_autochange = NewCheckBox(group, "cb_autochange",
                              "Automatically Change Photos At Specified Intervals");
  Label1 = NewLabel(group, "Label1", "Interval Time:");
  se_per = NewIntervalSpinEdit(group, "se_per");
  // The combo index is what is stored as the unit setting (see ShowQuickStartDialog), so the order
  // of PhotoIntervalUnits must match the stored values.
  cb_unit = NewUnitList(group, "cb_unit", PhotoIntervalUnits());
  auto* interval = new QHBoxLayout;
  interval->addWidget(Label1);
  interval->addWidget(se_per);
  interval->addWidget(cb_unit);
  interval->addStretch();
  auto* column = new QVBoxLayout(group);
  column->addWidget(cb_autochange);
  column->addLayout(interval);
  return group;
}

QGroupBox* TFrmQuickStart::BuildWallpaperGroup() {
  QGroupBox* group = NewGroup(this, "gb_wallpaper", "3.Change Wallpaper Settings");
  cb_enablechange = NewCheckBox(group, "cb_enablechange", "Enable Change Wallpaper Automatically");
  cb_photofolder = NewCheckBox(group, "cb_photofolder", "Using Photos as Wallpaper");
  Label3 = NewLabel(group, "Label3", "Wallpaper Folders:");
  lb_wf = NewFolderListBox(group, "lb_wf");
  lb_wf->setMinimumWidth(360);
  lb_wf->setFixedHeight(90);
  Button1 = NewButton(group, "Button1", "&Add");
  bt_Del = NewButton(group, "bt_Del", "&Delete");
  Label4 = NewLabel(group, "Label4", "Interval Time:");
  se_perWP = NewIntervalSpinEdit(group, "se_perWP");
  cb_unitWP = NewUnitList(group, "cb_unitWP", WallpaperIntervalUnits());
  auto* folders = new QHBoxLayout;
  folders->addWidget(lb_wf);
  folders->addLayout(ButtonColumn(Button1, bt_Del));
  auto* interval = new QHBoxLayout;
  interval->addWidget(Label4);
  interval->addWidget(se_perWP);
  interval->addWidget(cb_unitWP);
  interval->addStretch();
  auto* column = new QVBoxLayout(group);
  column->addWidget(cb_enablechange);
  column->addWidget(cb_photofolder);
  column->addWidget(Label3);
  column->addLayout(folders);
  column->addLayout(interval);
  return group;
}

void TFrmQuickStart::FormCreate() {
  // Each load ends the chain when LoadFolderListReporting returns false. For example, an
  // unreadable dirs list leaves lb_wf empty and the program's Wallpaper folder unproposed.
  if (!LoadFolderListReporting(*lb_folder, JoinPath(listsFolder_, kDirsListFile), prompts_,
                               this)) {
    return;
  }
  if (!LoadFolderListReporting(*lb_wf, JoinPath(listsFolder_, kWallpaperListFile), prompts_,
                               this)) {
    return;
  }
  // Added after the saved wallpaper list is loaded, so a list that already holds it does not list
  // it twice. For example, programFolder "/opt/app" proposes "/opt/app/Wallpaper", with JoinPath
  // adding the one "/".
  AddFolderUnlessListed(
      *lb_wf, QString::fromStdString(JoinPath(programFolder_, kProgramWallpaperFolder)));
}

void TFrmQuickStart::bt_AddClick() {
  if (const auto folder = prompts_.ChooseFolder(this, "Select Your Photos Folder:")) {
    AddFolderUnlessListed(*lb_folder, *folder);
  }
}

void TFrmQuickStart::bt_DeleteClick() { DeleteSelectedFolder(*lb_folder); }

// Adds to the wallpaper list; a cancelled picker adds nothing.
void TFrmQuickStart::Button1Click() {
  if (const auto folder = prompts_.ChooseFolder(this, "Select Your Wallpaper Folder:")) {
    AddFolderUnlessListed(*lb_wf, *folder);
  }
}

void TFrmQuickStart::bt_DelClick() { DeleteSelectedFolder(*lb_wf); }

// The dirs list is written first. If that throws FileError, the wallpaper list is not written at
// all.
void TFrmQuickStart::SaveFolders() {
  SaveFolderList(*lb_folder, JoinPath(listsFolder_, kDirsListFile));
  SaveFolderList(*lb_wf, JoinPath(listsFolder_, kWallpaperListFile));
}

void ShowQuickStartDialog(const QuickStartParts& parts) {
  // The constructor has already loaded both lists before the settings are copied into the controls
  // below.
  TFrmQuickStart dialog(parts.owner, parts.listsFolder, parts.programFolder, parts.prompts);
  TRegConfig& config = parts.config;
  dialog.cb_autochange->setChecked(config.GetAutoChange());
  dialog.se_per->setValue(config.GetChangeInterval());
  // The stored unit is used directly as the combo index.
  dialog.cb_unit->setCurrentIndex(config.GetIntervalUnit());
  dialog.cb_photofolder->setChecked(config.GetUsingPhotos());
  dialog.se_perWP->setValue(config.GetIntervalCW());
  dialog.cb_unitWP->setCurrentIndex(config.GetIntervalUnitCW());
  dialog.cb_enablechange->setChecked(config.GetChangeWallpaper());
  if (!parts.prompts.RunModal(dialog)) return;
  // Saving comes before the library reloads so that they read the new files. If it throws, neither
  // the libraries nor the settings are touched.
  dialog.SaveFolders();
  parts.photosLib.ReloadDirs();
  parts.wallpaperLib.LoadDirs();
  parts.wallpaperLib.ScanWallpapers();
  config.SetAutoChange(dialog.cb_autochange->isChecked());
  config.SetChangeInterval(dialog.se_per->ReadValue());
  config.SetIntervalUnit(dialog.cb_unit->currentIndex());
  config.SetUsingPhotos(dialog.cb_photofolder->isChecked());
  config.SetIntervalCW(dialog.se_perWP->ReadValue());
  config.SetIntervalUnitCW(dialog.cb_unitWP->currentIndex());
  config.SetChangeWallpaper(dialog.cb_enablechange->isChecked());
  // Runs last, after both libraries are reloaded and the settings written, so the photos shown
  // come from the newly chosen folders.
  parts.changePhotos();
}

}  // namespace pictaro
