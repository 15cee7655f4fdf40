// TFrmMain's timer t_watch: one tick a second on the UI thread, from the window's creation until
// shut-down stops it. The tick's work (wallpaper watch, photo and background schedules) is the
// session's.
#include <QTimer>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"

namespace pictaro {
namespace {

constexpr int kWatchPeriodMs = 1000;

}  // namespace

void TFrmMain::CreateWatchTimer() {
  t_watch = new QTimer(this);
  t_watch->setObjectName("t_watch");
  t_watch->setInterval(kWatchPeriodMs);
  connect(t_watch, &QTimer::timeout, this, Guarded([this] { t_watchTimer(); }));
  t_watch->start();
}

void TFrmMain::StopWatchTimer() {
  if (t_watch) t_watch->stop();
}

void TFrmMain::t_watchTimer() {
  // Until start-up has finished, the objects the tick works on may not exist.
  if (!startupComplete_) return;
  // The error report runs inside the tick, so its modal loop cannot start a second tick.
  session_->Tick([](const std::string& error) { ShowErrorReport(error); });
  // The desktop may have refused or taken the album in this tick, or in a composition's install.
  TellWhatTheDesktopCannotDo();
}

}  // namespace pictaro
