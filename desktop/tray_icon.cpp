/*
 * Builds the tray icon and its helpers: the texts for a missing tray and for the hint, the icon
 * from the program folder's PNGs, and click handling that delays the left-click menu so that a
 * double click can cancel it. When no tray exists at construction, a 250 ms poll waits for one,
 * docks the icon again when one appears, and calls onNoTray once after the grace period.
 */
#include "desktop/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>

#include "desktop/error_report.h"

namespace pictaro {
namespace {

constexpr int kTrayPollMs = 250;
constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64, 128};

}  // namespace

QString NoTrayNotice(bool albumOnDesktop) {
  return QString(
             "Pictaro found no system tray on this desktop, so its icon and menu cannot be "
             "shown.\n\n%1 The Pictaro icon appears as soon as a system tray (notification "
             "area) is started; logging out or \"Corvana --quit\" ends Pictaro.")
      .arg(albumOnDesktop ? "The photo album stays on your desktop."
                          : "The photo album cannot be shown on this desktop either.");
}

QString TrayToolTip(const std::string& cannotShow, const std::string& clicksUnseen) {
  // A desktop that cannot show the album takes precedence over the unseen-clicks reason; with both
  // empty the hint is the bare name.
  if (!cannotShow.empty()) return "Pictaro\nThe photo album cannot be shown on this desktop.";
  if (!clicksUnseen.empty()) {
    return "Pictaro\nClicks on the album's photos cannot be seen: " +
           QString::fromStdString(clicksUnseen) + ".";
  }
  return "Pictaro";
}

QIcon ProgramIcon(const std::string& programFolder) {
  QIcon icon;
  for (const int size : kIconSizes) {
    const QString file =
        QString::fromStdString(programFolder) + QString("icons/pictaro-%1.png").arg(size);
    // Missing sizes are skipped, so any subset of the files works.
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  // The stock desktop icon stands in only when no file at all was found.
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
  return icon;
}

TrayIcon::TrayIcon(TrayIconParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), icon_(new QSystemTrayIcon(this)),
      leftClick_(new QTimer(this)) {
  icon_->setObjectName("spTrayIcon1");
  icon_->setIcon(ProgramIcon(parts_.programFolder));
  icon_->setToolTip("Pictaro");
  icon_->setContextMenu(parts_.menu);
  leftClick_->setSingleShot(true);
  // Fires once after the double-click interval and opens the menu where the click happened, not
  // where the cursor is by then.
  connect(leftClick_, &QTimer::timeout, this, [this] { parts_.menu->popup(leftClickAt_); });
  connect(icon_, &QSystemTrayIcon::activated, this,
          Guarded([this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); }));
  icon_->show();
  WatchForTray();
}

void TrayIcon::OnActivated(int reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      // The first click of a double click must not open the menu, or the menu would take the
      // second click.
      leftClickAt_ = QCursor::pos();
      leftClick_->start(QApplication::doubleClickInterval());
      break;
    case QSystemTrayIcon::DoubleClick:
      // Cancels the menu still pending from the first click of this double click.
      leftClick_->stop();
      if (parts_.menu->isVisible()) parts_.menu->hide();
      parts_.onDoubleClick();
      break;
    default:
      break;
  }
}

void TrayIcon::WatchForTray() {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return;
  DebugLog("no system tray yet; waiting for one");
  trayWatch_ = new QTimer(this);
  trayWatch_->setInterval(kTrayPollMs);
  connect(trayWatch_, &QTimer::timeout, this, Guarded([this] { CheckTray(); }));
  trayWatch_->start();
}

void TrayIcon::CheckTray() {
  // Counted per poll, not measured: with the default 5000 ms wait, the 20th poll reaches 5000 and,
  // still without a tray, shows the notice.
  trayWaitedMs_ += kTrayPollMs;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    trayWatch_->stop();
    // Shown again so that the icon docks into the tray that has just appeared.
    icon_->hide();
    icon_->show();
    DebugLog("system tray available");
    return;
  }
  if (noticeShown_ || trayWaitedMs_ < parts_.trayWaitMs) return;
  // The watch goes on, so that the icon docks into a tray started later, as the notice says.
  noticeShown_ = true;
  DebugLog("no system tray");
  parts_.onNoTray();
}

}  // namespace pictaro
