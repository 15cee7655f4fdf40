#pragma once
// Corvana's view of the monitors: the screen layout as the display reports it, and a watch that
// calls back once the monitors have settled after a change.
#include <QObject>
#include <functional>
#include <memory>

#include "platform/screen_layout.h"

class QScreen;
class QTimer;

namespace pictaro {

class ScreenChangeWatch;

// On an X display, RandR's monitors and Xft.dpi read from the server (device pixels, exact);
// elsewhere Qt's screens, their geometry times their device pixel ratio. Throws Error when
// there is no screen at all.
ScreenLayout CurrentScreenLayout();

class ScreenWatch : public QObject {
  Q_OBJECT

 public:
  // How long the monitors must stay unchanged before `settled` runs: a monitor plugged in sends
  // a burst of changes (output, mode, position, primary) that makes one recomposition.
  static constexpr int kSettleMs = 300;

  // Follows Qt's screen signals and, on an X display, RandR's events on a connection of its own.
  ScreenWatch(QObject* parent, std::function<void()> settled);
  ~ScreenWatch() override;

 private:
  void Changed();
  void FollowScreen(QScreen* screen);

  std::function<void()> settled_;
  QTimer* settle_ = nullptr;
  std::unique_ptr<ScreenChangeWatch> randr_;
};

}  // namespace pictaro
