// TFrmMain's tray icon spTrayIcon1 and the commands of its popup menu spm_main. The menu holds no
// state: every check mark is set from the settings and the layout list when the menu opens.
#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>

#include "desktop/error_report.h"
#include "desktop/frm_layouts.h"
#include "desktop/frm_main.h"
#include "desktop/start_editor.h"
#include "desktop/tray_icon.h"
#include "desktop/tray_menu.h"
#include "model/settings/albums.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"

namespace pictaro {
namespace {

// This is appended to the program folder, which has a trailing "/", for example "/opt/app/" +
// "QVMHelp.html".
constexpr char kHelpFile[] = "QVMHelp.html";

}  // namespace

// The menu is built first because the icon takes spm_main. Double-click waits for start-up, but
// the no-tray notice does not, and ShowNoTrayNotice checks session_ itself.
void TFrmMain::CreateTrayIcon() {
  trayMenu_ = BuildTrayMenu(this);
  ConnectTrayMenu();
  spTrayIcon1 = new TrayIcon(
      TrayIconParts{.menu = trayMenu_.spm_main,
                    .programFolder = folders_.program,
                    .onDoubleClick = [this] { WhenStarted([this] { spTrayIcon1DblClick(); }); },
                    .onNoTray = [this] { ShowNoTrayNotice(); }},
      this);
}

void TFrmMain::ConnectTrayMenu() {
  const TrayMenu& menu = trayMenu_;
  // Commands that need the start-up's objects; a start-up that failed leaves only the ones
  // below that work without them (the editor, help and exit).
  const auto command = [this](QAction* item, auto handler) {
    // handler is captured by value because this lambda outlives ConnectTrayMenu. The inner lambda
    // runs at once inside WhenStarted, so capturing by reference is enough there.
    OnChosen(item, this, [this, handler](bool wasChecked) {
      WhenStarted([&] { (this->*handler)(wasChecked); });
    });
  };
  // For items whose check state does not matter; the bool that OnChosen passes is dropped.
  const auto simple = [this](QAction* item, void (TFrmMain::*handler)()) {
    OnChosen(item, this, [this, handler](bool) { WhenStarted([&] { (this->*handler)(); }); });
  };
  // The menu holds no state, so its check marks and the layout list are rebuilt each time it
  // opens.
  connect(menu.spm_main, &QMenu::aboutToShow, this, Guarded([this] { spm_mainPopup(); }));
  // Act_autorunUpdate runs here and also from spm_mainPopup, so the autorun check mark is read
  // fresh from config whenever either menu opens.
  connect(menu.Options1, &QMenu::aboutToShow, this, Guarded([this] { Act_autorunUpdate(); }));
  connect(menu.miAlbumMonitor, &QMenu::aboutToShow, this, Guarded([this] { BuildMonitorsMenu(); }));
  simple(menu.miShowHidenAlbum, &TFrmMain::miShowHidenAlbumClick);
  simple(menu.ChangePhotos1, &TFrmMain::act_changephotoExecute);
  OnChosen(menu.Tessaly1, this, [this](bool) { Tessaly1Click(); });
  simple(menu.LayoutsManager1, &TFrmMain::LayoutsManager1Click);
  simple(menu.ChangeWallpaper1, &TFrmMain::ChangeWallpaper1Click);
  simple(menu.ChangeWallpaperSettings1, &TFrmMain::ChangeWallpaperSettings1Click);
  simple(menu.ConfigPhotosFolder1, &TFrmMain::ConfigPhotosFolder1Click);
  simple(menu.Setintervalforphotoschange1, &TFrmMain::Setintervalforphotoschange1Click);
  simple(menu.ChangePhotos2, &TFrmMain::ChangePhotos2Click);
  simple(menu.ShowHidenPhots1, &TFrmMain::ShowHidenPhots1Click);
  simple(menu.LayoutsEditor1, &TFrmMain::LayoutsEditor1Click);
  simple(menu.N251, &TFrmMain::N251Click);
  simple(menu.N501, &TFrmMain::N501Click);
  simple(menu.N751, &TFrmMain::N751Click);
  simple(menu.N1001, &TFrmMain::N1001Click);
  command(menu.miShowShadow, &TFrmMain::miShowShadowClick);
  command(menu.AutorunatSystemStartup1, &TFrmMain::Act_autorunExecute);
  OnChosen(menu.mi_Help, this, [this](bool) { mi_HelpClick(); });
  OnChosen(menu.miExit, this, [this](bool) { miExitClick(); });
}

// Before start-up completes, session_ may be null or missing the objects this reads, so the menu
// opens unchanged.
void TFrmMain::spm_mainPopup() {
  if (!startupComplete_) return;
  SetTrayMenuChecks(trayMenu_, session_->config());
  BuildLayoutsMenu();
  Act_autorunUpdate();
}

// This has no start-up check of its own; its caller spm_mainPopup has already checked.
void TFrmMain::BuildLayoutsMenu() {
  pictaro::BuildLayoutsMenu(*trayMenu_.miAlbums, session_->albums(),
                            [this](QAction* item) { WhenStarted([&] { LayoutItemClick(item); }); });
}

void TFrmMain::BuildMonitorsMenu() {
  if (!startupComplete_) return;
  pictaro::BuildMonitorsMenu(*trayMenu_.miAlbumMonitor, session_->Monitors(),
                             session_->AlbumMonitor(), [this](QAction* item) {
                               WhenStarted([&] { MonitorItemClick(item); });
                             });
}

void TFrmMain::MonitorItemClick(QAction* item) {
  // The monitor is read back from the action's data as text.
  session_->SetAlbumMonitor(item->data().toString().toStdString());
}

void TFrmMain::LayoutItemClick(QAction* item) {
  session_->SwitchLayout(item->data().toInt());
  // The check mark moves only after SwitchLayout returns, so a throw leaves the old layout
  // checked.
  item->setChecked(true);
}

void TFrmMain::miShowHidenAlbumClick() { SetPhotosShown(!session_->PhotosShown()); }

void TFrmMain::act_changephotoExecute() { ChangePhotos(); }

void TFrmMain::Tessaly1Click() { StartEditor(folders_.program, {}); }

void TFrmMain::LayoutsManager1Click() {
  ManageLayouts(this, folders_.program, session_->albums(), *prompts_);
}

void TFrmMain::ChangeWallpaper1Click() {
  session_->ChangeWallpaper();
}

// These three only record which action a tray double-click runs, and spTrayIcon1DblClick reads it
// back.
void TFrmMain::ChangePhotos2Click() { session_->config().SetActionForTray(kTrayChangesPhotos); }

void TFrmMain::ShowHidenPhots1Click() { session_->config().SetActionForTray(kTrayShowsHidesPhotos); }

void TFrmMain::LayoutsEditor1Click() { session_->config().SetActionForTray(kTrayStartsEditor); }

void TFrmMain::spTrayIcon1DblClick() {
  switch (session_->config().GetActionForTray()) {
    case kTrayChangesPhotos:
      ChangePhotos();
      break;
    case kTrayShowsHidesPhotos:
      miShowHidenAlbumClick();
      break;
    case kTrayStartsEditor:
      Tessaly1Click();
      break;
    // A stored value outside the three known actions makes a double-click do nothing.
    default:
      break;
  }
}

void TFrmMain::N251Click() { SetTransparencyAndRefresh(kTransparency25); }

void TFrmMain::N501Click() { SetTransparencyAndRefresh(kTransparency50); }

void TFrmMain::N751Click() { SetTransparencyAndRefresh(kTransparency75); }

void TFrmMain::N1001Click() { SetTransparencyAndRefresh(kTransparency100); }

void TFrmMain::SetTransparencyAndRefresh(int value) { session_->SetTransparency(value); }

void TFrmMain::miShowShadowClick(bool wasChecked) {
  // The session gets the opposite of wasChecked: wasChecked false turns the shadow on.
  session_->SetShadow(!wasChecked);
}

void TFrmMain::Act_autorunUpdate() {
  if (!startupComplete_) return;
  trayMenu_.AutorunatSystemStartup1->setChecked(session_->config().IsAutoRun());
}

void TFrmMain::Act_autorunExecute(bool wasChecked) { session_->config().SetAutoRun(!wasChecked); }

// A missing help file is not handed to the desktop, whose opener would report it.
void TFrmMain::mi_HelpClick() {
  const QString help = QString::fromStdString(folders_.program) + kHelpFile;
  if (!QFileInfo(help).isFile()) {
    DebugLog("no help file " + help.toStdString());
    return;
  }
  const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(help));
  DebugLog((opened ? "opened " : "could not open ") + help.toStdString());
}

void TFrmMain::miExitClick() { FormCloseQuery(); }

void TFrmMain::ShowNoTrayNotice() {
  const bool albumOnDesktop =
      session_ != nullptr && session_->Started() && session_->DesktopNotice().empty();
  prompts_->ShowMessage(this, "Pictaro", NoTrayNotice(albumOnDesktop), QMessageBox::Information);
}

// The message is shown once a run; the hint follows the desktop (a store that refused the album
// may take it later).
void TFrmMain::TellWhatTheDesktopCannotDo() {
  const std::string& notice = session_->DesktopNotice();
  if (spTrayIcon1 != nullptr) {
    const QString hint = TrayToolTip(notice, session_->DesktopClicksUnseen());
    // The hint is set and logged only when it changes, because the one-second tick calls this
    // every time.
    if (spTrayIcon1->icon().toolTip() != hint) {
      spTrayIcon1->icon().setToolTip(hint);
      // Newlines become " / " so that a hint of several lines logs as one line.
      DebugLog("tray hint: " + QString(hint).replace('\n', " / ").toStdString());
    }
  }
  if (notice.empty() || desktopNoticeShown_) return;
  // The flag is set before the modal box opens, so a tick that runs during the box's loop does not
  // show it again.
  desktopNoticeShown_ = true;
  prompts_->ShowMessage(this, "Pictaro", QString::fromStdString(notice), QMessageBox::Warning);
}

}  // namespace pictaro
