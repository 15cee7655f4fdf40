#pragma once
// spTrayIcon1: Corvana's icon in the system tray with the hint "Pictaro". Its popup menu opens on
// a right click and on a left click; a double click runs the double-click action instead. When
// the desktop offers no tray, not even after a grace period, the user is told once: the program
// has no other way to be reached.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <string>

class QIcon;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace pictaro {

struct TrayIconParts {
  QMenu* menu = nullptr;
  std::string programFolder;  // with trailing "/": holds "icons/pictaro-<size>.png"
  std::function<void()> onDoubleClick;
  // Runs once when no tray has appeared within `trayWait` milliseconds.
  std::function<void()> onNoTray;
  int trayWaitMs = 5000;
};

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  TrayIcon(TrayIconParts parts, QObject* parent);

  QSystemTrayIcon& icon() { return *icon_; }

 private:
  void OnActivated(int reason);
  void WatchForTray();
  void CheckTray();

  TrayIconParts parts_;
  QSystemTrayIcon* icon_;
  // A left click waits this long for a second click before it opens the menu.
  QTimer* leftClick_;
  QPoint leftClickAt_;
  QTimer* trayWatch_ = nullptr;
  int trayWaitedMs_ = 0;
  bool noticeShown_ = false;
};

// The program's icon in every size the program folder has, or a stock icon when it has none, so
// that the tray always has something to show.
QIcon ProgramIcon(const std::string& programFolder);

// The text shown once when the desktop offers no tray; `albumOnDesktop` is false when the album
// cannot be shown on this desktop either.
QString NoTrayNotice(bool albumOnDesktop);

// The icon's hint: "Pictaro", and on a second line that the album cannot be shown on this
// desktop (`cannotShow` is not empty), or else that clicks on its photos cannot be seen, and
// why (`clicksUnseen`).
QString TrayToolTip(const std::string& cannotShow, const std::string& clicksUnseen);

}  // namespace pictaro
