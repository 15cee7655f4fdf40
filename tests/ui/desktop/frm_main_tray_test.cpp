// Corvana's tray menu on a running TFrmMain (Qt offscreen, headless desktop backend, a user of
// its own): the items, the check marks set when the menu opens, and the commands behind them,
// observed in the registry file, the albums folder, "Pictaro.bmp" and "mark.png".
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <filesystem>
#include <memory>

#include "desktop/frm_main.h"
#include "model/settings/albums.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend_registry.h"
#include "platform/registry_file.h"
#include "scripted_user_prompts.h"

namespace pictaro {
namespace {

using uitest::ReadFile;
using uitest::WriteFile;

// Each test gets a user of its own, with one photo in a listed folder and an own wallpaper in the
// desktop values, which the tests compare against the album's Pictaro.bmp.
class FrmMainTray : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
    // No display: the session then has no clicks to tell about, whatever runs the tests.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The same picture serves both as the placeholder in the program folder and as the only photo;
    // listing its folder in dirs.lis means a photo folder is set, which keeps the Quick Start
    // dialog from opening.
    const std::string placeholder = std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG";
    std::filesystem::copy_file(placeholder, user_.program() + "VarPhoto.JPG");
    const std::string photos = user_.MakeFolder("Photos");
    std::filesystem::copy_file(placeholder, photos + "/one.jpg");
    WriteFile(user_.lists() + "dirs.lis", photos + "\r\n");
    // The user's own wallpaper, as the headless desktop keeps it.
    RegistryFile desktop(user_.registryPath());
    original_ = user_.MakeFolder("Own") + "/dawn.jpg";
    std::filesystem::copy_file(std::string(PICTARO_SOURCE_DIR) + "/data/app/Wallpaper/dawn.jpg",
                               original_);
    desktop.setValue(kDesktopKey, "Wallpaper", RegValue::String(original_));
    desktop.setValue(kDesktopKey, "WallpaperStyle", RegValue::String("2"));
    desktop.setValue(kDesktopKey, "TileWallpaper", RegValue::String("0"));
  }

  // Starts the main window; the prompts stay reachable through prompts_.
  void Start() {
    auto prompts = std::make_unique<uitest::ScriptedPrompts>();
    // The prompts object moves into TFrmMain; prompts_ only borrows it and goes stale once frm_ is
    // reset, until the next Start sets it again.
    prompts_ = prompts.get();
    frm_ = std::make_unique<TFrmMain>(
        CorvanaFolders{user_.program(), user_.runtime(), user_.lists()}, std::move(prompts));
    ASSERT_TRUE(frm_->StartupComplete());
    // A separate view on the same registry file, so the tests can change settings behind the
    // window's back and read back what its commands stored.
    config_ = std::make_unique<TRegConfig>(
        std::make_shared<RegistryFile>(user_.registryPath()), std::make_shared<MemoryAutoRun>());
    albums_ = std::make_unique<TAlbums>(user_.albumsFolder() + "Albums.ini");
    // The first tick installs the album; the tests want it installed before they act.
    const std::string installed = user_.albumsFolder() + "Pictaro.bmp";
    // Polls in steps of 20 ms, at most 150 of them, about 3 seconds, until the desktop shows the
    // album; the assertion below then fails if it never did.
    for (int i = 0; i < 150 && DesktopValue("Wallpaper") != installed; ++i) {
      uitest::RunEventsFor(20);
    }
    ASSERT_EQ(DesktopValue("Wallpaper"), installed);
    // The install alone is not enough; compositions still running on the worker must finish before
    // a test compares files.
    Settle();
  }
  // Lets the compositions on the session's worker finish and their results be installed.
  void Settle() const {
    ASSERT_TRUE(uitest::RunEventsUntil([this] { return frm_->Session().Idle(); }));
  }
  void TearDown() override {
    // The window goes first, while the headless backend is still chosen, so its shutdown restores
    // the headless desktop values.
    frm_.reset();
    unsetenv("PICTARO_DESKTOP_BACKEND");
  }

  QMenu& Menu() const { return *frm_->findChild<QMenu*>("spm_main"); }
  QAction& Item(const char* name) const {
    auto* item = frm_->findChild<QAction*>(name);
    // Throws rather than returning null, so a renamed or missing item fails the test with its
    // name.
    if (item == nullptr) throw std::runtime_error(std::string("no item ") + name);
    return *item;
  }
  // Emitting aboutToShow runs the menu's opening handler without showing anything on the offscreen
  // platform; check marks and the rebuilt submenus come from that handler.
  void OpenMenu() const { emit Menu().aboutToShow(); }
  std::string Wallpaper() const { return ReadFile(user_.albumsFolder() + "Pictaro.bmp"); }
  std::string AlbumImage() const { return ReadFile(user_.albumsFolder() + "mark.png"); }
  // Empty when the value is absent, so a missing Wallpaper never matches an expected path.
  std::string DesktopValue(const char* name) const {
    const auto value = RegistryFile(user_.registryPath()).getValue(kDesktopKey, name);
    return value ? value->text() : std::string();
  }
  // A stand-in editor in the program folder that records its arguments.
  std::string InstallEditor() const {
    const std::string record = user_.root() + "/editor-args";
    const std::string editor = user_.program() + "Tessaly";
    // The script writes the argument count, a colon and the arguments to the record file, so a
    // start without arguments leaves "0:" and a newline.
    WriteFile(editor, "#!/bin/sh\necho \"$#:$*\" > '" + record + "'\n");
    chmod(editor.c_str(), 0755);
    return record;
  }
  // Waits at most 100 rounds of 20 ms, about 2 seconds; if the file never appears, what ReadFile
  // gives for a missing file is what the test compares.
  static std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) uitest::RunEventsFor(20);
    return ReadFile(path);
  }

  uitest::TempUser user_;
  std::string original_;
  uitest::ScriptedPrompts* prompts_ = nullptr;
  std::unique_ptr<TFrmMain> frm_;
  std::unique_ptr<TRegConfig> config_;
  std::unique_ptr<TAlbums> albums_;
};

TEST_F(FrmMainTray, TheMenuHoldsItsItemsInOrder) {
  Start();
  // Each line is objectName=text, with "-" for a separator, " (hidden)" for an invisible item and
  // " >" for a submenu; "Select Layouts  >" therefore means the item's text itself ends in a
  // space.
  const auto listing = [](const QMenu& menu) {
    std::vector<std::string> items;
    for (const QAction* item : menu.actions()) {
      std::string line = item->objectName().toStdString() + "=";
      line += item->isSeparator() ? "-" : item->text().toStdString();
      if (!item->isVisible()) line += " (hidden)";
      if (item->menu() != nullptr) line += " >";
      items.push_back(line);
    }
    return items;
  };
  EXPECT_EQ(listing(Menu()),
            (std::vector<std::string>{
                "miShowHidenAlbum=Show/Hiden Photos", "ChangePhotos1=Change Photos", "N3=-",
                "miAlbums=Select Layouts  >", "Tessaly1=Edit Layout",
                "LayoutsManager1=Layouts Manager", "N2=- (hidden)",
                "ChangeWallpaper1=Change Wallpaper",
                "ChangeWallpaperSettings1=Change Wallpaper Settings", "Options1=Options >",
                "N1=-", "mi_Help=Using Help", "N4=-", "miExit=Exit"}));
  EXPECT_EQ(listing(*Item("Options1").menu()),
            (std::vector<std::string>{
                "ConfigPhotosFolder1=Config Photos Folder",
                "Setintervalforphotoschange1=Set interval for photos change",
                "Doubleclickactionfortrayicon1=Double click action for tray icon  >", "N5=-",
                "mi_transparency=Set Transparency >", "miShowShadow=Show Shadow",
                "AutorunatSystemStartup1=Autorun at System Startup",
                "miAlbumMonitor=Album Monitor >"}));
  EXPECT_EQ(listing(*Item("Doubleclickactionfortrayicon1").menu()),
            (std::vector<std::string>{"ChangePhotos2=Change Photos",
                                      "ShowHidenPhots1=Show/Hiden Phots",
                                      "LayoutsEditor1=Layouts Editor"}));
  EXPECT_EQ(listing(*Item("mi_transparency").menu()),
            (std::vector<std::string>{"N251=25%", "N501=50%", "N751=75%", "N1001=100%"}));
  auto* icon = frm_->findChild<QSystemTrayIcon*>("spTrayIcon1");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->toolTip(), "Pictaro");
  // The tray icon's context menu must be the same menu object that the tests open through Menu().
  EXPECT_EQ(icon->contextMenu(), &Menu());
  EXPECT_FALSE(icon->icon().isNull());
}

TEST_F(FrmMainTray, CheckMarksFollowTheSettingsWhenTheMenuOpens) {
  Start();
  const char* transparencyItems[] = {"N251", "N501", "N751", "N1001"};
  const char* actionItems[] = {"ChangePhotos2", "ShowHidenPhots1", "LayoutsEditor1"};
  // Transparency 63, 127, 191 and 255 check the 25, 50, 75 and 100 percent items; 100 matches
  // none, so nothing is checked; actions 0 to 2 check their item, while 5 and -1 check none.
  const struct {
    int transparency;
    int action;
    bool shadow;
    const char* checkedTransparency;  // null: none
    const char* checkedAction;
  } cases[] = {{63, 0, true, "N251", "ChangePhotos2"},
               {127, 1, false, "N501", "ShowHidenPhots1"},
               {191, 2, true, "N751", "LayoutsEditor1"},
               {255, 5, false, "N1001", nullptr},
               {100, -1, true, nullptr, nullptr}};
  for (const auto& c : cases) {
    config_->SetTransparency(c.transparency);
    config_->SetActionForTray(c.action);
    config_->SetAddShadow(c.shadow);
    // Every mark is set beforehand, so each expected false shows that opening the menu cleared it.
    for (const char* name : transparencyItems) Item(name).setChecked(true);  // stale marks
    for (const char* name : actionItems) Item(name).setChecked(true);
    OpenMenu();
    for (const char* name : transparencyItems) {
      EXPECT_EQ(Item(name).isChecked(),
                c.checkedTransparency && std::string(name) == c.checkedTransparency)
          << name << " at " << c.transparency;
    }
    for (const char* name : actionItems) {
      EXPECT_EQ(Item(name).isChecked(), c.checkedAction && std::string(name) == c.checkedAction)
          << name << " at " << c.action;
    }
    EXPECT_EQ(Item("miShowShadow").isChecked(), c.shadow);
  }
}

TEST_F(FrmMainTray, TheLayoutsSubmenuListsEveryLayoutWithTheCurrentOneChecked) {
  Start();
  // The first start made two layouts, so the new one is the third entry; each entry's data holds
  // the layout id.
  const int added = albums_->AddAlbum("Second");
  OpenMenu();
  // The two layouts of the first start, then the new one.
  const QList<QAction*> entries = Item("miAlbums").menu()->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->data().toInt(), albums_->GetCurrentAlbumId());
  EXPECT_TRUE(entries[0]->isChecked());
  EXPECT_FALSE(entries[1]->isChecked());
  EXPECT_EQ(entries[2]->text(), "Second");
  EXPECT_EQ(entries[2]->data().toInt(), added);
  EXPECT_FALSE(entries[2]->isChecked());
  OpenMenu();  // rebuilt, not appended to
  EXPECT_EQ(Item("miAlbums").menu()->actions().size(), 3);
}

TEST_F(FrmMainTray, ATransparencyItemStoresItsValueAndReblendsTheSamePhotos) {
  Start();
  config_->SetTransparency(100);
  OpenMenu();
  // Both files are kept before the click: the transparency must change the blended Pictaro.bmp
  // while mark.png, the album image itself, stays byte for byte the same.
  const std::string wallpaper = Wallpaper();
  const std::string album = AlbumImage();
  ASSERT_FALSE(wallpaper.empty());
  Item("N751").trigger();
  Settle();
  EXPECT_EQ(config_->GetTransparency(), 191);
  EXPECT_FALSE(Item("N751").isChecked());  // marks are set when the menu opens, not by a click
  EXPECT_NE(Wallpaper(), wallpaper);
  EXPECT_EQ(AlbumImage(), album);
  const struct {
    const char* item;
    int value;
  } items[] = {{"N251", 63}, {"N501", 127}, {"N1001", 255}};
  // The other three items store 63, 127 and 255, the same values the check marks are matched
  // against.
  for (const auto& c : items) {
    Item(c.item).trigger();
    Settle();
    EXPECT_EQ(config_->GetTransparency(), c.value) << c.item;
  }
}

TEST_F(FrmMainTray, DoubleClickActionItemsStoreTheirAction) {
  Start();
  const struct {
    const char* item;
    int action;
  } items[] = {{"LayoutsEditor1", 2}, {"ShowHidenPhots1", 1}, {"ChangePhotos2", 0}};
  for (const auto& c : items) {
    Item(c.item).trigger();
    Settle();
    EXPECT_EQ(config_->GetActionForTray(), c.action) << c.item;
  }
}

TEST_F(FrmMainTray, DoubleClickRunsTheStoredAction) {
  Start();
  const std::string record = InstallEditor();
  auto* icon = frm_->findChild<QSystemTrayIcon*>("spTrayIcon1");
  // Action 5 matches no item, so a double click must do nothing: no editor starts and the album
  // image stays the same.
  config_->SetActionForTray(5);
  const std::string album = AlbumImage();
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  Settle();
  // There is no file to wait for here, so the test simply runs events long enough for an editor to
  // have written its record.
  uitest::RunEventsFor(300);
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_EQ(AlbumImage(), album);

  config_->SetActionForTray(2);
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  Settle();
  EXPECT_EQ(WaitForFile(record), "0:\n");  // no argument: the current layout

  config_->SetActionForTray(1);
  // Action 1 toggles the photos: the first double click puts the user's own wallpaper back, the
  // second puts the album on the desktop again.
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  Settle();
  EXPECT_EQ(DesktopValue("Wallpaper"), original_);
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  Settle();
  EXPECT_EQ(DesktopValue("Wallpaper"), user_.albumsFolder() + "Pictaro.bmp");
}

TEST_F(FrmMainTray, ShowHideTogglesBetweenTheOriginalAndTheAlbum) {
  Start();
  Item("miShowHidenAlbum").trigger();
  Settle();
  EXPECT_EQ(DesktopValue("Wallpaper"), original_);
  // Hiding restores the style value as well as the picture.
  EXPECT_EQ(DesktopValue("WallpaperStyle"), "2");
  Item("miShowHidenAlbum").trigger();
  Settle();
  EXPECT_EQ(DesktopValue("Wallpaper"), user_.albumsFolder() + "Pictaro.bmp");
}

TEST_F(FrmMainTray, ChoosingALayoutMakesItCurrentAndRedraws) {
  Start();
  const int first = albums_->GetCurrentAlbumId();
  const int second = albums_->AddAlbum("Empty");
  OpenMenu();
  QList<QAction*> entries = Item("miAlbums").menu()->actions();
  ASSERT_EQ(entries.size(), 3);
  const std::string album = AlbumImage();
  const auto stamp = std::filesystem::last_write_time(user_.albumsFolder() + "mark.png");
  // The first entry is the current layout: choosing it must leave mark.png untouched, which its
  // unchanged write time shows.
  entries[0]->trigger();  // the current one: nothing at all
  Settle();
  EXPECT_EQ(std::filesystem::last_write_time(user_.albumsFolder() + "mark.png"), stamp);
  EXPECT_EQ(albums_->GetCurrentAlbumId(), first);

  // The third entry is the layout just added; it becomes current, gets the mark, and its empty
  // layout gives a different album image.
  entries[2]->trigger();
  Settle();
  EXPECT_EQ(albums_->GetCurrentAlbumId(), second);
  EXPECT_TRUE(entries[2]->isChecked());
  EXPECT_NE(AlbumImage(), album);  // the empty layout has no photos
}

TEST_F(FrmMainTray, ShowShadowStoresTheOppositeOfTheMarkShown) {
  Start();
  for (const bool stored : {true, false}) {
    config_->SetAddShadow(stored);
    OpenMenu();
    // Opening sets the mark to the stored value and the click flips it, so the stored value
    // becomes the opposite: true turns false and false turns true.
    Item("miShowShadow").trigger();
    Settle();
    EXPECT_EQ(config_->GetAddShadow(), !stored);
  }
}

TEST_F(FrmMainTray, AutorunFollowsTheAutostartEntry) {
  Start();
  const std::string entry = user_.root() + "/home/.config/autostart/Pictaro.desktop";
  // The mark is read from the autostart entry at each opening, so it follows the file that each
  // click creates or removes.
  OpenMenu();
  EXPECT_FALSE(Item("AutorunatSystemStartup1").isChecked());
  Item("AutorunatSystemStartup1").trigger();
  Settle();
  EXPECT_TRUE(std::filesystem::exists(entry));
  OpenMenu();
  EXPECT_TRUE(Item("AutorunatSystemStartup1").isChecked());
  Item("AutorunatSystemStartup1").trigger();
  Settle();
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(FrmMainTray, ChangeWallpaperDoesNothingWhileTheBackgroundChangeIsOff) {
  Start();
  config_->SetChangeWallpaper(false);
  // An unchanged write time of Pictaro.bmp shows that nothing was drawn or installed.
  const auto stamp = std::filesystem::last_write_time(user_.albumsFolder() + "Pictaro.bmp");
  Item("ChangeWallpaper1").trigger();
  Settle();
  EXPECT_EQ(std::filesystem::last_write_time(user_.albumsFolder() + "Pictaro.bmp"), stamp);
}

TEST_F(FrmMainTray, ChangeWallpaperDrawsABackgroundFromThePhotosWhenSoSet) {
  Start();
  config_->SetChangeWallpaper(true);
  // With photos as the background source, the drawn background differs from the one made from the
  // user's own picture.
  config_->SetUsingPhotos(true);
  const std::string wallpaper = Wallpaper();
  Item("ChangeWallpaper1").trigger();
  Settle();
  EXPECT_NE(Wallpaper(), wallpaper);  // the photo instead of the user's own picture
  EXPECT_EQ(DesktopValue("Wallpaper"), user_.albumsFolder() + "Pictaro.bmp");
}

TEST_F(FrmMainTray, ALayoutChosenWhileThePhotosAreHiddenIsPutOnTheDesktop) {
  Start();
  albums_->AddAlbum("Empty");
  Item("miShowHidenAlbum").trigger();
  Settle();
  ASSERT_EQ(DesktopValue("Wallpaper"), original_);
  OpenMenu();
  // The last entry is the "Empty" layout; choosing it while hidden must still put the album on the
  // desktop.
  Item("miAlbums").menu()->actions().back()->trigger();
  Settle();
  EXPECT_EQ(DesktopValue("Wallpaper"), user_.albumsFolder() + "Pictaro.bmp");
}

TEST_F(FrmMainTray, EditLayoutStartsTheEditorWithoutArguments) {
  Start();
  const std::string record = InstallEditor();
  Item("Tessaly1").trigger();
  Settle();
  // The same script as the double-click test; "0:" confirms that the editor was started with no
  // arguments.
  EXPECT_EQ(WaitForFile(record), "0:\n");
}

TEST_F(FrmMainTray, DialogCommandsOpenTheirDialogs) {
  Start();
  const struct {
    const char* item;
    const char* dialog;
  } items[] = {{"ConfigPhotosFolder1", "dialog Config Photos Folder"},
               {"ChangeWallpaperSettings1", "dialog Change Wallpaper Settings"},
               {"Setintervalforphotoschange1", "dialog Set interval for photos change"},
               {"LayoutsManager1", "dialog Layouts Manager"}};
  for (const auto& c : items) {
    // ScriptedPrompts records each dialog it is asked to show; clearing before each trigger checks
    // that exactly one dialog opened per item.
    prompts_->asked.clear();
    Item(c.item).trigger();
    Settle();
    EXPECT_EQ(prompts_->asked, std::vector<std::string>{c.dialog}) << c.item;
  }
}

TEST_F(FrmMainTray, ALayoutMadeInTheManagerIsInTheMenuAtTheNextOpening) {
  Start();
  prompts_->textAnswers = {QString("Made here")};
  // Inside the manager the New button is clicked, and textAnswers supplies the name it asks for,
  // so the manager creates a layout named "Made here".
  prompts_->onDialog = [](QDialog& dialog) {
    dialog.findChild<QPushButton*>("bt_New")->click();
    return false;
  };
  Item("LayoutsManager1").trigger();
  Settle();
  OpenMenu();
  const QList<QAction*> entries = Item("miAlbums").menu()->actions();
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries.back()->text(), "Made here");
}

// Options > Album Monitor lists the monitors when it opens (Qt offscreen has one, the primary
// one), the album's checked; choosing one stores its name and keeps the album on the desktop.
TEST_F(FrmMainTray, AlbumMonitorListsTheMonitorsAndStoresTheChosenOne) {
  Start();
  QMenu& monitors = *Item("miAlbumMonitor").menu();
  emit monitors.aboutToShow();
  const QList<QAction*> entries = monitors.actions();
  ASSERT_EQ(entries.size(), 1);
  const QString name = entries[0]->data().toString();
  EXPECT_EQ(entries[0]->text(), name + " (primary)");
  EXPECT_TRUE(entries[0]->isChecked());
  // Nothing is stored yet, and still the one monitor is checked; after the choice its name is
  // stored and the album stays installed.
  EXPECT_EQ(config_->GetAlbumMonitor(), "");
  entries[0]->trigger();
  Settle();
  EXPECT_EQ(config_->GetAlbumMonitor(), name.toStdString());
  EXPECT_EQ(DesktopValue("Wallpaper"), user_.albumsFolder() + "Pictaro.bmp");
  emit monitors.aboutToShow();  // built again: one entry, still checked
  ASSERT_EQ(monitors.actions().size(), 1);
  EXPECT_TRUE(monitors.actions()[0]->isChecked());
}

TEST_F(FrmMainTray, ExitEndsTheMessageLoop) {
  Start();
  Item("miExit").trigger();
  Settle();
  // Exit only makes the window record a close request; the test's own loop keeps running.
  EXPECT_TRUE(frm_->CloseRequested());
}

TEST_F(FrmMainTray, TheQuickStartOpensOnlyWhileNoPhotoFolderIsSet) {
  Start();
  EXPECT_TRUE(prompts_->asked.empty());
  // The first start asked nothing because dirs.lis lists a folder; an empty list on the next start
  // must open Quick Start and nothing else.
  frm_.reset();
  WriteFile(user_.lists() + "dirs.lis", "");
  Start();
  EXPECT_EQ(prompts_->asked, std::vector<std::string>{"dialog Quick Start"});
}

}  // namespace
}  // namespace pictaro
