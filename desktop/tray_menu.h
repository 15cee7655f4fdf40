#pragma once
// The tray icon's popup menu spm_main: its items, top to bottom, with their captions and names,
// and the check marks that are set every time it opens. Which command an item runs is the main
// window's business (frm_main_tray.cpp).
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_layout.h"

class QAction;
class QMenu;
class QWidget;

namespace pictaro {

class TAlbums;
class TRegConfig;

// Every action's objectName is the item's name, so tests and the commands find them by it. The
// items ChangePhotos1 and AutorunatSystemStartup1 are the actions act_changephoto and
// Act_autorun themselves.
struct TrayMenu {
  QMenu* spm_main = nullptr;
  QAction* miShowHidenAlbum = nullptr;
  QAction* ChangePhotos1 = nullptr;
  QMenu* miAlbums = nullptr;
  QAction* Tessaly1 = nullptr;
  QAction* LayoutsManager1 = nullptr;
  QAction* ChangeWallpaper1 = nullptr;
  QAction* ChangeWallpaperSettings1 = nullptr;
  QMenu* Options1 = nullptr;
  QAction* ConfigPhotosFolder1 = nullptr;
  QAction* Setintervalforphotoschange1 = nullptr;
  QAction* ChangePhotos2 = nullptr;
  QAction* ShowHidenPhots1 = nullptr;
  QAction* LayoutsEditor1 = nullptr;
  QAction* N251 = nullptr;
  QAction* N501 = nullptr;
  QAction* N751 = nullptr;
  QAction* N1001 = nullptr;
  QAction* miShowShadow = nullptr;
  QAction* AutorunatSystemStartup1 = nullptr;
  QMenu* miAlbumMonitor = nullptr;
  QAction* mi_Help = nullptr;
  QAction* miExit = nullptr;
};

// The transparency items' stored values.
inline constexpr int kTransparency25 = 63;
inline constexpr int kTransparency50 = 127;
inline constexpr int kTransparency75 = 191;
inline constexpr int kTransparency100 = 255;

// The double-click actions ("ActionForTray").
inline constexpr int kTrayChangesPhotos = 0;
inline constexpr int kTrayShowsHidesPhotos = 1;
inline constexpr int kTrayStartsEditor = 2;

// Builds the menu and its submenus, owned by `owner`. The checkable items never change their
// check mark when chosen: OnChosen restores it before the command runs.
TrayMenu BuildTrayMenu(QWidget* owner);

// Connects `command` to the item; it receives the check mark the item showed when chosen.
void OnChosen(QAction* item, QObject* context, std::function<void(bool wasChecked)> command);

// Steps 1 to 3 of spm_mainPopup: the transparency, double-click action and shadow marks from
// the settings. A stored value that matches no item leaves its items unchecked.
void SetTrayMenuChecks(const TrayMenu& menu, const TRegConfig& config);

// BuildLayoutsMenu: replaces the entries of `miAlbums` by one per layout id of `albums`, in
// order, captioned with the layout's name, the id in the entry's data, the current layout
// checked; `onChoose` receives the chosen entry. Throws Error when an id is no integer (the
// entries made before it stay).
void BuildLayoutsMenu(QMenu& miAlbums, const TAlbums& albums,
                      const std::function<void(QAction*)>& onChoose);

// Replaces the entries of `miAlbumMonitor` by one per monitor of `monitors` (in their order),
// captioned with its connector name, "(primary)" after the primary one, the name in the entry's
// data, the one named `albumMonitor` checked; `onChoose` receives the chosen entry.
void BuildMonitorsMenu(QMenu& miAlbumMonitor, const std::vector<MonitorArea>& monitors,
                       const std::string& albumMonitor,
                       const std::function<void(QAction*)>& onChoose);

}  // namespace pictaro
