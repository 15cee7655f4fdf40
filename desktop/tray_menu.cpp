/*
 * Builds the tray popup menu from plain Qt actions named after their items, and wires chosen items
 * to commands while their check marks stay under the settings' control. It also fills the marks
 * and the two dynamic submenus, layouts and album monitor, from the settings, the layout list and
 * the monitors. Building a dynamic submenu clears it first, so calling it again replaces its
 * entries instead of adding to them.
 */
#include "desktop/tray_menu.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <utility>

#include "desktop/error_report.h"
#include "desktop/layout_id_text.h"
#include "model/settings/albums.h"
#include "model/settings/reg_config.h"

namespace pictaro {
namespace {

// Every item takes its objectName from name, which is how the commands and tests find it;
// checkable defaults to false.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  item->setCheckable(checkable);
  return item;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(name);
  return separator;
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(name);
  // The name goes on both the submenu and its action in the parent menu, so either can be found by
  // it.
  submenu->menuAction()->setObjectName(name);
  return submenu;
}

// Fills the Options submenu; the double-click and transparency items are checkable so that
// SetTrayMenuChecks can mark the stored choice.
void BuildOptions(TrayMenu& tray) {
  QMenu* options = tray.Options1;
  tray.ConfigPhotosFolder1 = AddItem(options, "ConfigPhotosFolder1", "Config Photos Folder");
  tray.Setintervalforphotoschange1 =
      AddItem(options, "Setintervalforphotoschange1", "Set interval for photos change");
  QMenu* doubleClick = AddSubmenu(options, "Doubleclickactionfortrayicon1",
                                  "Double click action for tray icon ");
  tray.ChangePhotos2 = AddItem(doubleClick, "ChangePhotos2", "Change Photos", true);
  tray.ShowHidenPhots1 = AddItem(doubleClick, "ShowHidenPhots1", "Show/Hiden Phots", true);
  tray.LayoutsEditor1 = AddItem(doubleClick, "LayoutsEditor1", "Layouts Editor", true);
  AddSeparator(options, "N5");
  QMenu* transparency = AddSubmenu(options, "mi_transparency", "Set Transparency");
  tray.N251 = AddItem(transparency, "N251", "25%", true);
  tray.N501 = AddItem(transparency, "N501", "50%", true);
  tray.N751 = AddItem(transparency, "N751", "75%", true);
  tray.N1001 = AddItem(transparency, "N1001", "100%", true);
  tray.miShowShadow = AddItem(options, "miShowShadow", "Show Shadow", true);
  tray.AutorunatSystemStartup1 =
      AddItem(options, "AutorunatSystemStartup1", "Autorun at System Startup", true);
  tray.miAlbumMonitor = AddSubmenu(options, "miAlbumMonitor", "Album Monitor");
}

}  // namespace

TrayMenu BuildTrayMenu(QWidget* owner) {
  TrayMenu tray;
  tray.spm_main = new QMenu(owner);
  tray.spm_main->setObjectName("spm_main");
  QMenu* menu = tray.spm_main;
  tray.miShowHidenAlbum = AddItem(menu, "miShowHidenAlbum", "Show/Hiden Photos");
  tray.ChangePhotos1 = AddItem(menu, "ChangePhotos1", "Change Photos");
  AddSeparator(menu, "N3");
  tray.miAlbums = AddSubmenu(menu, "miAlbums", "Select Layouts ");
  tray.Tessaly1 = AddItem(menu, "Tessaly1", "Edit Layout");
  tray.LayoutsManager1 = AddItem(menu, "LayoutsManager1", "Layouts Manager");
  // This separator is created but kept hidden.
  AddSeparator(menu, "N2")->setVisible(false);
  tray.ChangeWallpaper1 = AddItem(menu, "ChangeWallpaper1", "Change Wallpaper");
  tray.ChangeWallpaperSettings1 =
      AddItem(menu, "ChangeWallpaperSettings1", "Change Wallpaper Settings");
  tray.Options1 = AddSubmenu(menu, "Options1", "Options");
  BuildOptions(tray);
  AddSeparator(menu, "N1");
  tray.mi_Help = AddItem(menu, "mi_Help", "Using Help");
  AddSeparator(menu, "N4");
  tray.miExit = AddItem(menu, "miExit", "Exit");
  return tray;
}

void OnChosen(QAction* item, QObject* context, std::function<void(bool wasChecked)> command) {
  // The connection is tied to context, so it ends when that object is destroyed.
  QObject::connect(item, &QAction::triggered, context,
                   Guarded([item, command = std::move(command)](bool checked) {
                     // A checkable item has toggled itself already; its mark is the settings'
                     // business, so it goes back to what the menu showed.
                     const bool wasChecked = item->isCheckable() ? !checked : false;
                     // Example: when an item showing a mark is chosen, Qt unchecks it and passes
                     // checked as false, so wasChecked is true and the mark is set back on; a
                     // non-checkable item always passes false.
                     if (item->isCheckable()) item->setChecked(wasChecked);
                     command(wasChecked);
                   }));
}

void SetTrayMenuChecks(const TrayMenu& menu, const TRegConfig& config) {
  const std::array<std::pair<QAction*, int>, 4> transparencies{{{menu.N251, kTransparency25},
                                                                {menu.N501, kTransparency50},
                                                                {menu.N751, kTransparency75},
                                                                {menu.N1001, kTransparency100}}};
  // All marks are cleared first, so a value matching no item, such as 100, leaves none checked;
  // 127 checks only N501.
  for (const auto& [item, value] : transparencies) item->setChecked(false);
  const int transparency = config.GetTransparency();
  for (const auto& [item, value] : transparencies) {
    if (value == transparency) item->setChecked(true);
  }

  const std::array<std::pair<QAction*, int>, 3> actions{
      {{menu.ChangePhotos2, kTrayChangesPhotos},
       {menu.ShowHidenPhots1, kTrayShowsHidesPhotos},
       {menu.LayoutsEditor1, kTrayStartsEditor}}};
  for (const auto& [item, value] : actions) item->setChecked(false);
  // The same clear-then-match scheme applies to the double-click action: a stored 2 checks only
  // LayoutsEditor1.
  const int action = config.GetActionForTray();
  for (const auto& [item, value] : actions) {
    if (value == action) item->setChecked(true);
  }

  menu.miShowShadow->setChecked(config.GetAddShadow());
}

void BuildLayoutsMenu(QMenu& miAlbums, const TAlbums& albums,
                      const std::function<void(QAction*)>& onChoose) {
  const std::vector<std::string> ids = albums.GetAlbumIds();
  // clear() deletes the previous entries, which the menu owns as their parent.
  miAlbums.clear();
  const int current = albums.GetCurrentAlbumId();
  for (const std::string& text : ids) {
    // Each id arrives as text and is converted here; the entry's data carries the integer so that
    // onChoose can read it back.
    const int id = LayoutIdFromText(text);
    auto* entry = new QAction(QString::fromStdString(albums.GetAlbumName(id)), &miAlbums);
    entry->setData(id);
    entry->setCheckable(true);
    entry->setChecked(id == current);
    // The context is the submenu, so clearing or deleting it ends these connections; each lambda
    // holds its own copy of onChoose, which stays valid after this call returns.
    OnChosen(entry, &miAlbums, [entry, onChoose](bool) { onChoose(entry); });
    miAlbums.addAction(entry);
  }
}

void BuildMonitorsMenu(QMenu& miAlbumMonitor, const std::vector<MonitorArea>& monitors,
                       const std::string& albumMonitor,
                       const std::function<void(QAction*)>& onChoose) {
  miAlbumMonitor.clear();
  for (const MonitorArea& monitor : monitors) {
    QString caption = QString::fromStdString(monitor.name);
    if (monitor.primary) caption += " (primary)";
    auto* entry = new QAction(caption, &miAlbumMonitor);
    // The data is the bare connector name, without the "(primary)" suffix the caption may carry.
    entry->setData(QString::fromStdString(monitor.name));
    entry->setCheckable(true);
    // Matching is by exact connector name; when albumMonitor names no current monitor, no entry is
    // checked.
    entry->setChecked(monitor.name == albumMonitor);
    OnChosen(entry, &miAlbumMonitor, [entry, onChoose](bool) { onChoose(entry); });
    miAlbumMonitor.addAction(entry);
  }
}

}  // namespace pictaro
