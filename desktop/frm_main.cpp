#include "desktop/frm_main.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <csignal>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "desktop/album/recorded_original.h"
#include "desktop/error_report.h"
#include "desktop/library/photos_lib.h"
#include "desktop/screen_watch.h"
#include "desktop/tray_icon.h"
#include "desktop/session/control_commands.h"
#include "model/core/error.h"
#include "platform/abrupt_exit.h"
#include "platform/app_paths.h"
#include "platform/bounded_lock.h"
#include "platform/desktop_state.h"
#include "platform/runtime_dir.h"
#include "platform/shutdown_guard.h"

namespace pictaro {
namespace {

// Port messages handled per wakeup. The notifier fires again while more are pending, so a flood
// is worked off in slices with timer ticks and menu events in between.
constexpr std::size_t kPortMessagesPerWakeup = 64;

// How often the port's socket file is looked for.
constexpr int kPortCheckMs = 1000;

// More render threads than this would cost memory (one decoded photo row each) for little gain
// on the handful of slots a layout has.
constexpr unsigned kMaxRenderThreads = 4;

// What shut-down may spend waiting for file locks in all, of its budget of two seconds.
constexpr std::chrono::milliseconds kShutdownLockWaits{1500};
// What it waits for a composition to stop; one that does not is left behind (its files are
// written atomically, so nothing is torn).
constexpr std::chrono::milliseconds kShutdownCompositionWait{400};

unsigned RenderThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxRenderThreads);
}

}  // namespace

CorvanaFolders CorvanaFolders::ForCurrentUser() {
  return {ProgramFolder(), RuntimeDir(), UserDataFolder()};
}

TFrmMain::TFrmMain(CorvanaFolders folders, std::unique_ptr<UserPrompts> prompts)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      folders_(std::move(folders)),
      prompts_(prompts ? std::move(prompts) : std::make_unique<QtUserPrompts>()) {
  setObjectName("FrmMain");
  setWindowTitle("FrmMain");
  setWindowState(Qt::WindowMinimized);
  RunReportingErrors([this] { WatchCloseRequests(); });
  WatchForTheDisplayGoingAway();
  RunReportingErrors([this] { BindMessagePort(); });
  // The timer and the tray icon belong to the window itself and exist before FormCreate runs.
  RunReportingErrors([this] { CreateWatchTimer(); });
  RunReportingErrors([this] { CreateTrayIcon(); });
  FormCreate();
}

TFrmMain::~TFrmMain() { FormDestroy(); }

void TFrmMain::WatchCloseRequests() {
  // SIGTERM, SIGINT, SIGHUP: closed the ordinary way when this thread answers in time, else
  // the guard puts the wallpaper back itself and ends the process.
  shutdownGuard_ = std::make_unique<ShutdownGuard>(RestoreRecordedOriginal);
  signalNotifier_ = new QSocketNotifier(shutdownGuard_->fd(), QSocketNotifier::Read, this);
  connect(signalNotifier_, &QSocketNotifier::activated, this, Guarded([this] {
            for (const int number : shutdownGuard_->TakeSignals()) {
              DebugLog("signal " + std::to_string(number) + ": closing");
            }
            FormCloseQuery();
          }));
  // The session manager asks at log-off; ending then lets the shut-down steps run.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          Guarded([this](QSessionManager&) { FormCloseQuery(); }));
}

// Qt's X11 platform (and Xlib) end the process with exit() when the X server goes away, from
// inside the event loop or an X call. The steps of shut-down that need no X server still run then;
// putting the wallpaper back needs the desktop, and its record stays for the next start.
void TFrmMain::WatchForTheDisplayGoingAway() {
  displayGone_ = std::make_unique<AbruptExitHook>([this] { EndWithoutDisplay(); });
}

void TFrmMain::EndWithoutDisplay() {
  DebugLog("the display went away: saving what needs no desktop");
  LogBoxesInsteadOfShowing();
  LimitLockWaitsUntil(std::chrono::steady_clock::now() + kShutdownLockWaits);
  if (session_) session_->ShutdownWithoutDesktop(kShutdownCompositionWait);
}

void TFrmMain::BindMessagePort() {
  if (portCheck_ == nullptr) {
    portCheck_ = new QTimer(this);
    portCheck_->setInterval(kPortCheckMs);
    connect(portCheck_, &QTimer::timeout, this, Guarded([this] { KeepMessagePortBound(); }));
    portCheck_->start();
  }
  auto port = std::make_unique<MessagePortReceiver>(folders_.runtime, kCorvanaPortName, true);
  delete portNotifier_;
  portNotifier_ = new QSocketNotifier(port->fd(), QSocketNotifier::Read, this);
  connect(portNotifier_, &QSocketNotifier::activated, this, Guarded([this] { ReadPortMessages(); }));
  port_ = std::move(port);
  DebugLog("message port " + port_->path());
}

// A clean-up that empties the runtime folder (a /tmp cleaner does that to the fallback folder)
// removes the port's socket file, and Tessaly and the command line would no longer reach this
// instance. The port is then bound again, with its sender checks; this instance holds the lock,
// so it may. A port that could not be bound at start-up is tried again the same way.
void TFrmMain::KeepMessagePortBound() {
  if (port_ && port_->StillInPlace()) return;
  if (port_) RunReportingErrors([this] { ReadPortMessages(); });  // what reached the old socket
  try {
    MakePrivateFolder(folders_.runtime);
    BindMessagePort();
    portProblem_.clear();
  } catch (const Error& error) {
    if (portProblem_ != error.what()) DebugLog(std::string("message port: ") + error.what());
    portProblem_ = error.what();
  }
}

void TFrmMain::ReadPortMessages() {
  if (!port_) return;
  std::vector<ReceivedPortMessage> batch = port_->ReadPendingFrom(kPortMessagesPerWakeup);
  DropAllButTheLastClick(batch);
  for (const ReceivedPortMessage& received : batch) {
    // One failing message must not cost the ones read with it.
    RunReportingErrors([&] { DispatchPortMessage(received.message, received.sender); });
  }
}

void TFrmMain::DispatchPortMessage(const PortMessage& message, const PortSender& sender) {
  DebugLog("received message " + std::to_string(message.message) + " wParam " +
           std::to_string(message.wParam) + " lParam " + std::to_string(message.lParam));
  switch (message.message) {
    case WM_DESKTOPCLICK:
      WMDesktopClick(message.wParam, message.lParam);
      break;
    case WM_LAYOUTSAVED:
      WMLayoutSaved(message.wParam);
      break;
    case WM_CONTROL:
      WMControl(message, sender);
      break;
    default:
      break;
  }
}

std::unique_ptr<CorvanaSession> TFrmMain::MakeSession() {
  return std::make_unique<CorvanaSession>(CorvanaSessionParts{
      .programFolder = folders_.program,
      .listFolder = folders_.lists,
      .clock = clock_,
      .screens = CurrentScreenLayout,
      .post = [this](std::function<void()> function) { PostToWindow(std::move(function)); },
      .report = [](const std::string& error) { ShowErrorReport(error); },
      .openSettings = {},
      .openDesktop = {},
      .renderThreads = RenderThreads(),
      .loadHookLibrary = true,
      .originalStateFile = OriginalDesktopStatePath()});
}

// Called on the worker's thread: the function runs later on this window's thread.
void TFrmMain::PostToWindow(std::function<void()> function) {
  QMetaObject::invokeMethod(
      this, [function = std::move(function)] { RunReportingErrors(function); },
      Qt::QueuedConnection);
}

void TFrmMain::FormCreate() {
  session_ = MakeSession();
  RunReportingErrors([this] {
    session_->Start();
    TellWhatTheDesktopCannotDo();
    WatchScreens();
    // From here on the timer may work while the quick start dialog runs its own loop.
    startupComplete_ = true;
    DebugLog("start-up complete");
    if (session_->photosLib().NoPhotoFolders()) ShowQuickStart();
  });
}

void TFrmMain::FormCloseQuery() {
  closeRequested_ = true;
  // Work still done before the loop ends (a pending message) must not wait for a lock.
  LimitLockWaitsUntil(std::chrono::steady_clock::now());
  // exit() rather than quit(): quit() is ignored until the main loop runs, and a close request
  // may come while start-up's quick start, or any other modal dialog, runs its own loop. exit()
  // ends every running loop and makes later dialogs return at once.
  QCoreApplication::exit(0);
}

void TFrmMain::WMDesktopClick(std::int32_t x, std::int32_t y) {
  if (!startupComplete_ || !session_->PhotosShown()) return;
  ShowClickedPhoto(x, y);
}

void TFrmMain::WMLayoutSaved(std::int32_t layoutId) {
  if (!startupComplete_) return;
  session_->LayoutSaved(layoutId);
}

void TFrmMain::WMControl(const PortMessage& message, const PortSender& sender) {
  const std::string answer =
      AnswerControlCommand(*session_, message, [this] { FormCloseQuery(); });
  if (!port_->Answer(sender, answer)) DebugLog("the command's sender took no answer");
}

// The session runs the steps of shut-down in their order, each even when an earlier one failed:
// the photo lists must be saved whatever happened to the wallpaper.
void TFrmMain::FormDestroy() {
  // Nobody may be there to answer a box, and a lock held by another process must not hold up
  // the exit: shut-down has its budget.
  LogBoxesInsteadOfShowing();
  LimitLockWaitsUntil(std::chrono::steady_clock::now() + kShutdownLockWaits);
  RunReportingErrors([this] { StopWatchTimer(); });
  const bool workEnded = session_->Shutdown(kShutdownCompositionWait);
  if (shutdownGuard_) shutdownGuard_->MarkRestored();
  DebugLog("shut down");
  if (!workEnded) {
    // A composition stuck in a picture must not keep the program alive; the user's wallpaper is
    // back and the lists are saved, so nothing is lost by not waiting for it.
    std::fflush(nullptr);
    _exit(0);
  }
}

}  // namespace pictaro
