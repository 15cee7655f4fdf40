#pragma once
// TFrmMain: Corvana's main window. It is never shown. It owns the Qt side of the running program
// (the message port, the timer, the tray icon, the viewer, the dialogs) and the session
// (desktop/session), which owns everything else: the window only passes events on to it.
//
// This file and frm_main.cpp hold the lifecycle (FormCreate, FormCloseQuery, FormDestroy) and the
// port messages. The features that hang on the main window live in files of their own
// (frm_main_<feature>.cpp) that define the methods declared in their section below.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "desktop/album/album_desktop.h"
#include "desktop/session/corvana_session.h"
#include "desktop/tray_menu.h"
#include "desktop/user_prompts.h"
#include "model/core/rect.h"
#include "platform/message_port.h"

class QAction;
class QSocketNotifier;
class QTimer;

namespace pictaro {

class AbruptExitHook;
class MessagePortReceiver;
class ShutdownGuard;
class TFrmImgShow;
class TrayIcon;

// Where the running program keeps what it does not get from the settings.
struct CorvanaFolders {
  std::string program;  // with trailing "/": the hook library and the data; only read
  std::string runtime;  // without trailing "/": the message port
  std::string lists;    // with trailing "/": the user's list files
  static CorvanaFolders ForCurrentUser();  // ProgramFolder(), RuntimeDir(), UserDataFolder()
};

class TFrmMain : public QWidget {
  Q_OBJECT

 public:
  // Creates the hidden window, binds the message port and runs FormCreate; an error in a
  // start-up step is shown in the error report and skips the remaining steps. Only the holder of
  // Corvana's instance lock may create it: it replaces a port left behind by a dead instance.
  // `prompts` answers the dialogs' questions; null means the real, modal ones (tests pass scripted
  // answers).
  explicit TFrmMain(CorvanaFolders folders, std::unique_ptr<UserPrompts> prompts = nullptr);
  // Runs FormDestroy.
  ~TFrmMain() override;

  // Creates the photo viewer; the program entry calls it right after creating the main window.
  void CreateViewer();

  // A request to end the program (a signal, the session's log-off, the tray's "Exit"): the
  // message loop ends; the shut-down steps run when the window is destroyed.
  void FormCloseQuery();
  // Whether a close request came; one that comes before the message loop runs (during a start-up
  // dialog) must keep the loop from starting.
  bool CloseRequested() const { return closeRequested_; }

  // Whether every start-up step succeeded. The timer and the commands act only then, because
  // after a failed step some of the objects they use do not exist.
  bool StartupComplete() const { return startupComplete_; }

  // The messages of the port.
  void WMDesktopClick(std::int32_t x, std::int32_t y);
  void WMLayoutSaved(std::int32_t layoutId);
  // A command of `Corvana --<option>` from another process; the answer goes back to `sender`.
  void WMControl(const PortMessage& message, const PortSender& sender);

  // The session the window passes events to; for tests, which wait for it to be idle.
  CorvanaSession& Session() { return *session_; }

 private:
  // ---- lifecycle (frm_main.cpp) ----
  void FormCreate();
  void FormDestroy();
  void BindMessagePort();
  void KeepMessagePortBound();
  void WatchCloseRequests();
  void WatchForTheDisplayGoingAway();
  void EndWithoutDisplay();
  void ReadPortMessages();
  void DispatchPortMessage(const PortMessage& message, const PortSender& sender);
  std::unique_ptr<CorvanaSession> MakeSession();
  // Hands a function to this window's thread (the worker's completions).
  void PostToWindow(std::function<void()> function);

  // ---- features of their own files ----
  void CreateWatchTimer();                 // change scheduling: t_watch, ticking every second
  void CreateTrayIcon();                   // tray icon and menu
  void StopWatchTimer();                   // change scheduling
  void ShowQuickStart();                   // folder list dialogs: the first-run dialog
  void ShowClickedPhoto(std::int32_t x, std::int32_t y);  // desktop click: hit test and viewer
  // The tray's hint and, once, a message: what this desktop cannot do with the album.
  void TellWhatTheDesktopCannotDo();
  void WatchScreens();  // monitor changes: the album composed again, the slot table reloaded

  // ---- album on the desktop and change scheduling (frm_main_album.cpp, frm_main_schedule.cpp)
 public:
  // New photos in every slot, then the wallpaper composed and installed.
  void ChangePhotos();
  // Sets PhotosShown; hiding puts the original wallpaper back, showing puts the album back.
  void SetPhotosShown(bool shown);

 private:
  void t_watchTimer();

  // ---- tray icon and menu commands (frm_main_tray.cpp) ----
  void spm_mainPopup();
  void BuildLayoutsMenu();
  void LayoutItemClick(QAction* item);
  void BuildMonitorsMenu();  // Options > Album Monitor, filled when it opens
  void MonitorItemClick(QAction* item);
  void miShowHidenAlbumClick();
  void act_changephotoExecute();
  void Tessaly1Click();
  void LayoutsManager1Click();
  void ChangeWallpaper1Click();
  void ChangePhotos2Click();
  void ShowHidenPhots1Click();
  void LayoutsEditor1Click();
  void spTrayIcon1DblClick();
  void N251Click();
  void N501Click();
  void N751Click();
  void N1001Click();
  void SetTransparencyAndRefresh(int value);
  void miShowShadowClick(bool wasChecked);
  void Act_autorunUpdate();
  void Act_autorunExecute(bool wasChecked);
  void mi_HelpClick();
  void miExitClick();
  void ConnectTrayMenu();
  void ShowNoTrayNotice();
  // Runs a menu command only after start-up has created the objects it works on.
  template <typename Command>
  void WhenStarted(Command&& command) {
    if (startupComplete_) command();
  }

  // ---- settings dialogs (frm_main_dialogs.cpp) ----
  void ConfigPhotosFolder1Click();
  void ChangeWallpaperSettings1Click();
  void Setintervalforphotoschange1Click();

  // ---- state owned by the main window ----
  CorvanaFolders folders_;
  std::unique_ptr<MessagePortReceiver> port_;
  QSocketNotifier* portNotifier_ = nullptr;
  QTimer* portCheck_ = nullptr;
  std::string portProblem_;  // why the port could not be bound again, logged once
  std::unique_ptr<ShutdownGuard> shutdownGuard_;
  QSocketNotifier* signalNotifier_ = nullptr;
  bool startupComplete_ = false;
  bool closeRequested_ = false;
  bool desktopNoticeShown_ = false;

  QTimer* t_watch = nullptr;
  SystemClock clock_;
  std::unique_ptr<CorvanaSession> session_;
  // After the session: disarmed before the session goes.
  std::unique_ptr<AbruptExitHook> displayGone_;
  // The photo viewer, made by CreateViewer; its deleter lives with the desktop click.
  struct FrmImgShowDeleter {
    void operator()(TFrmImgShow* viewer) const;
  };
  std::unique_ptr<TFrmImgShow, FrmImgShowDeleter> FrmImgShow;
  std::unique_ptr<UserPrompts> prompts_;
  TrayMenu trayMenu_;
  TrayIcon* spTrayIcon1 = nullptr;
};

}  // namespace pictaro
