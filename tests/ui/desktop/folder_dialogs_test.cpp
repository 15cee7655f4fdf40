// "Config Photos Folder", "Change Wallpaper Settings", "Quick Start" and "Set interval for photos
// change": what each loads, what a confirmation writes (and in which order), and that closing
// without confirmation writes nothing. Real list files and a real registry file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "desktop/dialog_controls.h"
#include "desktop/frm_change_wallpaper.h"
#include "desktop/frm_photos_folder.h"
#include "desktop/frm_quick_start.h"
#include "desktop/frm_set_interval.h"
#include "desktop/library/photos_lib.h"
#include "desktop/library/wallpaper_lib.h"
#include "model/settings/initial_settings.h"
#include "model/settings/reg_config.h"
#include "platform/registry_file.h"
#include "scripted_user_prompts.h"

namespace pictaro {
namespace {

using uitest::ReadFile;

// The line edit inside a spin box, used to type text the spin box has not yet read.
QLineEdit* Field(QAbstractSpinBox& edit) { return edit.findChild<QLineEdit*>(); }
using uitest::WriteFile;

// The row texts of the named list, or an empty list when the dialog has no such list.
QStringList Rows(const QDialog& dialog, const char* name) {
  QStringList rows;
  const auto* list = dialog.findChild<QListWidget*>(name);
  for (int i = 0; list && i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// The entries of the named combo box, in order, or none when it is missing.
QStringList Units(const QDialog& dialog, const char* name) {
  QStringList units;
  const auto* box = dialog.findChild<QComboBox*>(name);
  for (int i = 0; box && i < box->count(); ++i) units << box->itemText(i);
  return units;
}

// A missing button fails the test, but ASSERT_NE returns from this helper only, so the calling
// test goes on.
void Click(QDialog& dialog, const char* button) {
  auto* found = dialog.findChild<QPushButton*>(button);
  ASSERT_NE(found, nullptr) << button;
  found->click();
}

// The list and the row must exist; nothing here checks for null.
void Select(QDialog& dialog, const char* list, int row) {
  dialog.findChild<QListWidget*>(list)->item(row)->setSelected(true);
}

class FolderDialogs : public ::testing::Test {
 protected:
  // The registry-backed config is filled with the initial settings first, so every test starts
  // from them and sets only what it checks. The picture files hold plain text, and the
  // expectations below still list them.
  void SetUp() override {
    config_ = std::make_unique<TRegConfig>(
        std::make_shared<RegistryFile>(user_.registryPath()), std::make_shared<MemoryAutoRun>());
    InstallInitialSettings(config_->store(), user_.albumsFolder());
    photos_ = user_.MakeFolder("Photos");
    WriteFile(photos_ + "/a.jpg", "not decoded here");
    backgrounds_ = user_.MakeFolder("Backgrounds");
    WriteFile(backgrounds_ + "/b.png", "not decoded here");
    // Both libraries start empty; only a confirmed dialog loads them from the list files, which is
    // why a cancelled dialog leaves Dirs() empty.
    photosLib_ = std::make_unique<TPhotosLib>(user_.lists());
    wallpaperLib_ = std::make_unique<TWallpaperLib>(user_.lists());
  }

  // Files are read raw so comparisons see the exact line ends.
  std::string Dirs() const { return ReadFile(user_.lists() + "dirs.lis"); }
  std::string WallpaperList() const { return ReadFile(user_.lists() + "wallpaper.lis"); }
  std::string Registry() const { return ReadFile(user_.registryPath()); }

  // Declared first, so the temporary user folder is built before, and removed after, the config
  // and libraries that use its files.
  uitest::TempUser user_;
  // Folder answers are handed out in order, and the value onDialog returns decides whether the
  // dialog counts as confirmed; every prompt is logged in asked.
  uitest::ScriptedPrompts prompts_;
  std::unique_ptr<TRegConfig> config_;
  std::unique_ptr<TPhotosLib> photosLib_;
  std::unique_ptr<TWallpaperLib> wallpaperLib_;
  std::string photos_;
  std::string backgrounds_;
};

// ---- Config Photos Folder ---------------------------------------------------------------------

TEST_F(FolderDialogs, PhotosFolderConfirmedWritesTheListAndRebuildsThePool) {
  // The list is preset with CR LF lines. The three answers stand for a padded path, the same path
  // in capitals, and a cancelled picker.
  WriteFile(user_.lists() + "dirs.lis", "/old/one\r\n/old/two\r\n");
  prompts_.folderAnswers = {QString::fromStdString("  " + photos_ + " "),
                            QString::fromStdString(photos_).toUpper(), std::nullopt};
  prompts_.onDialog = [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Config Photos Folder");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "Config your photos folder:");
    EXPECT_EQ(Rows(dialog, "lb_folder"), (QStringList{"/old/one", "/old/two"}));
    Click(dialog, "bt_Add");  // appended, trimmed
    Click(dialog, "bt_Add");  // the same in capitals: ignored
    Click(dialog, "bt_Add");  // cancelled
    Select(dialog, "lb_folder", 0);
    Click(dialog, "bt_Delete");
    return true;
  };
  ConfigPhotosFolder(nullptr, user_.lists(), *photosLib_, prompts_);
  // The dialog is logged before its clicks run, so the three folder prompts follow it.
  EXPECT_EQ(prompts_.asked,
            (std::vector<std::string>{"dialog Config Photos Folder",
                                      "folder Select Your Photos Folder:",
                                      "folder Select Your Photos Folder:",
                                      "folder Select Your Photos Folder:"}));
  // Row 0 was deleted, so /old/two stays first and the trimmed new folder follows, each line
  // ending in CR LF.
  EXPECT_EQ(Dirs(), "/old/two\r\n" + photos_ + "\r\n");
  // The library is reloaded from the saved list. /old/two does not exist, so the only photo is the
  // one in the new folder.
  EXPECT_EQ(photosLib_->Dirs(), (std::vector<std::string>{"/old/two", photos_}));
  EXPECT_EQ(photosLib_->Photos(), (std::vector<std::string>{photos_ + "/a.jpg"}));
}

// Close leaves the dialog unaccepted, so onDialog returns false and the added folder is never
// saved.
TEST_F(FolderDialogs, PhotosFolderCancelledChangesNothing) {
  WriteFile(user_.lists() + "dirs.lis", "/old/one\n");
  prompts_.folderAnswers = {QString::fromStdString(photos_)};
  prompts_.onDialog = [&](QDialog& dialog) {
    Click(dialog, "bt_Add");
    Click(dialog, "bt_Close");
    return dialog.result() == QDialog::Accepted;
  };
  ConfigPhotosFolder(nullptr, user_.lists(), *photosLib_, prompts_);
  // The file keeps its original LF ending, which shows it was not rewritten.
  EXPECT_EQ(Dirs(), "/old/one\n");
  EXPECT_TRUE(photosLib_->Dirs().empty());
}

// A directory in place of dirs.lis cannot be read as a list. The error is shown first, naming the
// file, and the dialog still opens.
TEST_F(FolderDialogs, AnUnreadableListIsReportedAndTheDialogShownAllTheSame) {
  std::filesystem::create_directory(user_.lists() + "dirs.lis");
  ConfigPhotosFolder(nullptr, user_.lists(), *photosLib_, prompts_);
  ASSERT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(prompts_.asked[0].rfind("message Pictaro View|", 0), 0u) << prompts_.asked[0];
  EXPECT_NE(prompts_.asked[0].find("dirs.lis"), std::string::npos) << prompts_.asked[0];
  EXPECT_EQ(prompts_.asked[1], "dialog Config Photos Folder");
}

// ---- Change Wallpaper Settings ----------------------------------------------------------------

TEST_F(FolderDialogs, ChangeWallpaperShowsTheSettingsAndWritesThemOnConfirmation) {
  // A stored wallpaper interval of 0 lets the test see the spin edit raise it to 1 and write that
  // 1 back.
  config_->SetUsingPhotos(true);
  config_->SetIntervalCW(0);
  config_->SetIntervalUnitCW(1);
  config_->SetChangeWallpaper(false);
  WriteFile(user_.lists() + "wallpaper.lis", "/old/wp\r\n");
  prompts_.folderAnswers = {QString::fromStdString(backgrounds_)};
  prompts_.onDialog = [&](QDialog& dialog) {
    auto& form = static_cast<TfrmChangeWallpaper&>(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Change Wallpaper Settings");
    EXPECT_TRUE(form.cb_photofolder->isChecked());
    EXPECT_FALSE(form.cb_enablechange->isChecked());
    EXPECT_EQ(form.se_per->value(), 1);  // 0 stored shows as 1
    EXPECT_EQ(form.cb_unit->currentIndex(), 1);
    // The wallpaper unit offers minutes and hours only, unlike the photo interval's three units.
    EXPECT_EQ(Units(dialog, "cb_unit"), (QStringList{"minutes", "hours"}));
    EXPECT_EQ(Rows(dialog, "lb_wf"), QStringList{"/old/wp"});
    // The old folder is deleted before the new one is added, so the saved list holds only the new
    // folder.
    Select(dialog, "lb_wf", 0);
    Click(dialog, "bt_Del");
    Click(dialog, "bt_Add");
    form.cb_photofolder->setChecked(false);
    form.cb_enablechange->setChecked(true);
    form.cb_unit->setCurrentIndex(0);
    return true;
  };
  ChangeWallpaperSettings(nullptr, user_.lists(), *config_, *wallpaperLib_, prompts_);
  EXPECT_FALSE(config_->GetUsingPhotos());
  // The stored 0 comes back as 1, the value the spin edit showed.
  EXPECT_EQ(config_->GetIntervalCW(), 1);
  EXPECT_EQ(config_->GetIntervalUnitCW(), 0);
  EXPECT_TRUE(config_->GetChangeWallpaper());
  EXPECT_EQ(WallpaperList(), backgrounds_ + "\r\n");
  EXPECT_EQ(wallpaperLib_->Dirs(), std::vector<std::string>{backgrounds_});
  EXPECT_EQ(wallpaperLib_->Wallpapers(), std::vector<std::string>{backgrounds_ + "/b.png"});
  EXPECT_EQ(prompts_.asked.back(), "folder Select Your Wallpaper Folder:");
}

// The registry file is compared byte for byte, so the test sees any change to it.
TEST_F(FolderDialogs, ChangeWallpaperCancelledWritesNothing) {
  WriteFile(user_.lists() + "wallpaper.lis", "/old/wp\r\n");
  const std::string registry = Registry();
  prompts_.onDialog = [&](QDialog& dialog) {
    auto& form = static_cast<TfrmChangeWallpaper&>(dialog);
    form.cb_enablechange->setChecked(!form.cb_enablechange->isChecked());
    form.se_per->setValue(77);
    Select(dialog, "lb_wf", 0);
    Click(dialog, "bt_Del");
    // Returning false stands for closing without confirmation, after all the edits above.
    return false;
  };
  ChangeWallpaperSettings(nullptr, user_.lists(), *config_, *wallpaperLib_, prompts_);
  EXPECT_EQ(Registry(), registry);
  EXPECT_EQ(WallpaperList(), "/old/wp\r\n");
  EXPECT_TRUE(wallpaperLib_->Dirs().empty());
}

// ---- Quick Start ------------------------------------------------------------------------------

struct QuickStartRun {
  int changePhotos = 0;
  bool settingsWrittenBeforeChange = false;
};

// The program's Wallpaper folder is appended to the listed folders unless it is already listed in
// any letter case. Returning false each time keeps the list file as written, ready for the next
// case.
TEST_F(FolderDialogs, QuickStartProposesTheProgramWallpaperFolderOnce) {
  const std::string programWallpaper = user_.program() + "Wallpaper";
  const struct {
    std::string listed;
    QStringList shown;
  } cases[] = {
      {"", QStringList{QString::fromStdString(programWallpaper)}},
      {"/w\r\n", QStringList{"/w", QString::fromStdString(programWallpaper)}},
      // Already there in other letters: not proposed twice.
      {QString::fromStdString(programWallpaper).toUpper().toStdString() + "\r\n",
       QStringList{QString::fromStdString(programWallpaper).toUpper()}},
  };
  for (const auto& c : cases) {
    WriteFile(user_.lists() + "wallpaper.lis", c.listed);
    prompts_.onDialog = [&](QDialog& dialog) {
      EXPECT_EQ(Rows(dialog, "lb_wf"), c.shown) << c.listed;
      return false;
    };
    // The fields are, in order: parent, lists folder, program folder, config, both libraries,
    // prompts, and the callback that changes the photos.
    ShowQuickStartDialog({nullptr, user_.lists(), user_.program(), *config_, *photosLib_,
                          *wallpaperLib_, prompts_, [] {}});
  }
}

TEST_F(FolderDialogs, QuickStartConfirmedSavesEverythingThenChangesThePhotos) {
  config_->SetAutoChange(false);
  // A stored photo interval of 0 shows as 1 (see se_per below) and is saved as 1 on confirmation.
  config_->SetChangeInterval(0);
  config_->SetIntervalUnit(2);
  config_->SetUsingPhotos(false);
  config_->SetIntervalCW(30);
  config_->SetIntervalUnitCW(0);
  config_->SetChangeWallpaper(false);
  // The first answer goes to the photo folder's Add button, the second to the wallpaper folder's
  // Add, named Button1.
  prompts_.folderAnswers = {QString::fromStdString(photos_), QString::fromStdString(backgrounds_)};
  prompts_.onDialog = [&](QDialog& dialog) {
    auto& form = static_cast<TFrmQuickStart&>(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Quick Start");
    EXPECT_EQ(Units(dialog, "cb_unit"), (QStringList{"minutes", "hours", "days"}));
    EXPECT_EQ(Units(dialog, "cb_unitWP"), (QStringList{"minutes", "hours"}));
    EXPECT_EQ(form.se_per->value(), 1);
    EXPECT_EQ(form.cb_unit->currentIndex(), 2);
    EXPECT_EQ(form.se_perWP->value(), 30);
    // The group boxes must come in this order, numbered as steps.
    const QStringList groups{"1.Configure your photos folder:",
                             "2.Set the time interval for photos change",
                             "3.Change Wallpaper Settings"};
    QStringList shownGroups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) shownGroups << group->title();
    EXPECT_EQ(shownGroups, groups);
    Click(dialog, "bt_Add");
    Click(dialog, "Button1");
    // With no wallpaper.lis, row 0 is the proposed program folder and row 1 the added backgrounds
    // folder, so deleting row 0 leaves only the backgrounds.
    Select(dialog, "lb_wf", 0);  // the proposed program folder goes
    Click(dialog, "bt_Del");
    form.cb_autochange->setChecked(true);
    // The text is not committed before confirmation; the save reads it and clamps 100000 to 99999.
    Field(*form.se_perWP)->setText("100000");  // confirmed while still typing
    form.cb_unitWP->setCurrentIndex(1);
    form.cb_photofolder->setChecked(true);
    form.cb_enablechange->setChecked(true);
    return true;
  };
  QuickStartRun run;
  ShowQuickStartDialog({nullptr, user_.lists(), user_.program(), *config_, *photosLib_,
                        *wallpaperLib_, prompts_,
                        [&] {
                          ++run.changePhotos;
                          run.settingsWrittenBeforeChange = config_->GetChangeWallpaper();
                        }});
  EXPECT_EQ(Dirs(), photos_ + "\r\n");
  EXPECT_EQ(WallpaperList(), backgrounds_ + "\r\n");
  EXPECT_EQ(photosLib_->Dirs(), std::vector<std::string>{photos_});
  EXPECT_EQ(wallpaperLib_->Wallpapers(), std::vector<std::string>{backgrounds_ + "/b.png"});
  EXPECT_TRUE(config_->GetAutoChange());
  // The stored 0 is saved as 1, while unit index 2 stays as loaded.
  EXPECT_EQ(config_->GetChangeInterval(), 1);
  EXPECT_EQ(config_->GetIntervalUnit(), 2);
  EXPECT_TRUE(config_->GetUsingPhotos());
  EXPECT_EQ(config_->GetIntervalCW(), 99999);
  EXPECT_EQ(config_->GetIntervalUnitCW(), 1);
  EXPECT_TRUE(config_->GetChangeWallpaper());
  // The callback runs once, after confirmation.
  EXPECT_EQ(run.changePhotos, 1);
  EXPECT_TRUE(run.settingsWrittenBeforeChange);
}

// Nothing may be written even though a folder was added and a box ticked; neither list file exists
// before or after.
TEST_F(FolderDialogs, QuickStartClosedWritesNothingAndChangesNoPhotos) {
  const std::string registry = Registry();
  prompts_.folderAnswers = {QString::fromStdString(photos_)};
  prompts_.onDialog = [&](QDialog& dialog) {
    Click(dialog, "bt_Add");
    dialog.findChild<QCheckBox*>("cb_enablechange")->setChecked(true);
    return false;  // the close box
  };
  int changes = 0;
  ShowQuickStartDialog({nullptr, user_.lists(), user_.program(), *config_, *photosLib_,
                        *wallpaperLib_, prompts_,
                        [&] { ++changes; }});
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Registry(), registry);
  EXPECT_FALSE(std::filesystem::exists(user_.lists() + "dirs.lis"));
  EXPECT_FALSE(std::filesystem::exists(user_.lists() + "wallpaper.lis"));
}

// The unreadable photo list stops loading before the wallpaper list is read, so /w and the
// proposed folder are both missing. The error comes before the dialog.
TEST_F(FolderDialogs, QuickStartStopsLoadingAtAnUnreadableList) {
  std::filesystem::create_directory(user_.lists() + "dirs.lis");
  WriteFile(user_.lists() + "wallpaper.lis", "/w\r\n");
  prompts_.onDialog = [&](QDialog& dialog) {
    EXPECT_TRUE(Rows(dialog, "lb_wf").isEmpty());
    return false;
  };
  ShowQuickStartDialog({nullptr, user_.lists(), user_.program(), *config_, *photosLib_,
                        *wallpaperLib_, prompts_,
                        [] {}});
  ASSERT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(prompts_.asked[0].rfind("message Pictaro View|", 0), 0u);
  EXPECT_EQ(prompts_.asked[1], "dialog Quick Start");
}

// ---- Set interval for photos change -----------------------------------------------------------

TEST_F(FolderDialogs, IntervalDialogShowsAndWritesTheThreeValues) {
  // Unit 1 and an interval of 0, which the dialog shows as 1.
  config_->SetAutoChange(true);
  config_->SetChangeInterval(0);
  config_->SetIntervalUnit(1);
  prompts_.onDialog = [&](QDialog& dialog) {
    auto& form = static_cast<TfrmSetInterval&>(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Set interval for photos change");
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "Per");
    EXPECT_TRUE(form.cb_autochange->isChecked());
    EXPECT_EQ(form.se_per->value(), 1);
    EXPECT_EQ(form.cb_unit->currentIndex(), 1);
    EXPECT_EQ(Units(dialog, "cb_unit"), (QStringList{"minutes", "hours", "days"}));
    form.cb_autochange->setChecked(false);
    form.cb_unit->setCurrentIndex(2);
    // Ok accepts the dialog itself, so the return value reflects the real result.
    Click(dialog, "bt_Ok");
    return dialog.result() == QDialog::Accepted;
  };
  SetPhotoInterval(nullptr, *config_, prompts_);
  EXPECT_FALSE(config_->GetAutoChange());
  // The interval is saved as the shown 1, not the stored 0.
  EXPECT_EQ(config_->GetChangeInterval(), 1);
  EXPECT_EQ(config_->GetIntervalUnit(), 2);
}

TEST_F(FolderDialogs, IntervalDialogCancelledWritesNothing) {
  const std::string registry = Registry();
  prompts_.onDialog = [&](QDialog& dialog) {
    // A changed interval followed by Cancel must leave the registry file unchanged.
    static_cast<TfrmSetInterval&>(dialog).se_per->setValue(500);
    Click(dialog, "bt_Cancel");
    return dialog.result() == QDialog::Accepted;
  };
  SetPhotoInterval(nullptr, *config_, prompts_);
  EXPECT_EQ(Registry(), registry);
}

}  // namespace
}  // namespace pictaro
