/*
 * Builds the screen layout, preferring the X server's RandR data on xcb and falling back to Qt's
 * screens. It also turns bursts of monitor changes into one callback. Every Qt screen signal and,
 * on X, every batch of RandR events calls Changed, which restarts a single-shot timer. `settled`
 * runs only after kSettleMs pass with no further change.
 */
#include "desktop/screen_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "desktop/error_report.h"
#include "model/core/error.h"
#include "platform/x11_screen_layout.h"

namespace pictaro {
namespace {

std::string XDisplayName() {
  // Off xcb this is empty, so those platforms always use Qt's layout.
  if (QGuiApplication::platformName() != "xcb") return {};
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? display : "";
}

// Rounds to nearest: 1280 logical pixels at ratio 1.5 give 1920.
std::int32_t Device(int logical, double ratio) {
  return static_cast<std::int32_t>(std::lround(logical * ratio));
}

ScreenLayout QtScreenLayout() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) throw Error("There is no screen to put the album on");
  // One ratio, the primary's, scales every monitor.
  const double scale = primary->devicePixelRatio();
  const QRect root = primary->virtualGeometry();
  std::vector<MonitorArea> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    // Offsets are taken from the virtual desktop's top-left, so positions start at 0 even when
    // Qt's origin does not.
    monitors.push_back({screen->name().toStdString(), Device(area.x() - root.x(), scale),
                        Device(area.y() - root.y(), scale), Device(area.width(), scale),
                        Device(area.height(), scale), screen == primary});
  }
  return ScreenLayoutOf(Device(root.width(), scale), Device(root.height(), scale),
                        std::move(monitors), scale);
}

}  // namespace

ScreenLayout CurrentScreenLayout() {
  const std::string display = XDisplayName();
  if (!display.empty()) {
    // When the X read gives nothing, Qt's layout is used instead.
    if (std::optional<ScreenLayout> layout = ReadX11ScreenLayout(display)) return *layout;
  }
  return QtScreenLayout();
}

ScreenWatch::ScreenWatch(QObject* parent, std::function<void()> settled)
    : QObject(parent), settled_(std::move(settled)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, Guarded([this] { settled_(); }));
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // A new screen is followed before the change is reported, so its later geometry and DPI changes
  // are caught too.
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    FollowScreen(screen);
    Changed();
  });
  // A removed screen needs no disconnect; Qt drops connections of a destroyed sender.
  connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen*) { Changed(); });
  connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { Changed(); });
  for (QScreen* screen : QGuiApplication::screens()) FollowScreen(screen);

  const std::string display = XDisplayName();
  if (display.empty()) return;
  // Without a RandR connection the watch still runs on Qt's signals alone; the error is only
  // logged.
  try {
    randr_ = std::make_unique<ScreenChangeWatch>(display);
  } catch (const Error& error) {
    DebugLog(error.what());
    return;
  }
  auto* notifier = new QSocketNotifier(randr_->fd(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, Guarded([this] {
            if (randr_->TakeChanges()) Changed();
          }));
  // Events already read from the socket into the queue would not wake the notifier.
  if (randr_->TakeChanges()) Changed();
}

// Defaulted here, where ScreenChangeWatch is a complete type, as unique_ptr's deleter needs.
ScreenWatch::~ScreenWatch() = default;

void ScreenWatch::FollowScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { Changed(); });
  connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this](qreal) { Changed(); });
  connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal) { Changed(); });
}

void ScreenWatch::Changed() {
  DebugLog("screens changed");
  settle_->start();  // restarted by every change of a burst
}

}  // namespace pictaro
