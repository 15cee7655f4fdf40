/*
 * Runs the editor's main window. A LayerView edits the layout's layers through its LayerModel.
 * Actions shared by the toolbar, the popup menu and the window's keys call the model's slot, order
 * and undo operations. Every model change re-evaluates which actions are enabled. Building the
 * window reads the settings, works out the layout id from the command line and loads that layout.
 * Closing the window, a SIGTERM, SIGINT or SIGHUP, or the display going away all lead to
 * FormDestroy, which saves the layout once and posts a layout-saved message through the setup's
 * posting callback.
 */
#include "editor/frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QSocketNotifier>
#include <QToolBar>
#include <QUrl>
#include <csignal>

#include "editor/error_report.h"
#include "editor/frm_add_frame.h"
#include "editor/layer_view.h"
#include "editor/layers/layout_layers.h"
#include "model/core/error.h"
#include "model/settings/albums.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/abrupt_exit.h"
#include "platform/desktop_backend.h"
#include "platform/signal_watch.h"

namespace pictaro {
namespace {

// The window's starting size; the user can still resize it.
constexpr int kRestoredWidth = 930;
constexpr int kRestoredHeight = 641;
// The placeholder picture for new or empty photo slots, in the program folder.
constexpr char kPlaceholder[] = "VarPhoto.JPG";
// Opened from the program folder by the Help action.
constexpr char kHelpFile[] = "QVMHelp.html";

std::uint32_t AskDesktopColour(TRegConfig& config) {
  try {
    return CreateDesktopBackend(DesktopEnvironment::FromProcess(), config.store())->DesktopColour();
  } catch (const std::exception& error) {
    DebugLog(std::string("desktop colour: ") + error.what());
    // Any failure to reach the desktop gives kDefaultDesktopColour, so loading goes on.
    return kDefaultDesktopColour;
  }
}

// "Delete Photo (Del)": the caption and every key of the action.
QString ToolTipNamingKeys(const QAction& action) {
  QStringList keys;
  for (const QKeySequence& key : action.shortcuts()) keys << key.toString(QKeySequence::NativeText);
  // For Rotate's keys, "Return, Enter" becomes "Enter, Enter" and then "Enter" after removing
  // duplicates, so the tooltip reads "Rotate Photo (Enter)".
  keys.replaceInStrings("Return", "Enter");  // the two Enter keys are one to the user
  keys.removeDuplicates();
  return keys.isEmpty() ? action.text() : action.text() + " (" + keys.join(", ") + ")";
}

}  // namespace

TFrmMain::TFrmMain(EditorSetup setup, QWidget* parent)
    : QMainWindow(parent), setup_(std::move(setup)) {
  setObjectName("TFrmMain");
  setWindowTitle("Layouts Editor");
  resize(kRestoredWidth, kRestoredHeight);
  // The view is created before the actions, because FormCreate and UpdateActions both reach it.
  iev_main = new LayerView(this);
  iev_main->setObjectName("iev_main");
  iev_main->SetDesktopScale(setup_.scale);
  setCentralWidget(iev_main);
  CreateActions();
  CreateToolBar();
  CreatePopupMenu();
  connect(iev_main, &LayerView::layerMouseDown, this,
          Guarded([this](Qt::MouseButton button, QPointF point, QPoint globalPoint) {
            iev_mainMouseDown(button, point, globalPoint);
          }));
  // Every model change, undo and redo included, re-evaluates the enabled states.
  iev_main->Model().AddListener([this](const LayerModel::Change&) { UpdateActions(); });
  iev_main->setFocus();
  WatchCloseRequests();
  WatchForTheDisplayGoingAway();
  // An exception from FormCreate is passed to RunReportingErrors, and the window is still built;
  // layoutLoaded_ then stays false, so closing writes nothing.
  RunReportingErrors([this] { FormCreate(); });
  UpdateActions();
}

// Calling FormDestroy here too is harmless after closeEvent, because destroyed_ makes the second
// call return at once.
TFrmMain::~TFrmMain() { FormDestroy(); }

QIcon TFrmMain::ToolIcon(const QString& name) const {
  if (name.isEmpty()) return QIcon();  // a menu entry without a picture
  const QString folder = QString::fromStdString(setup_.programFolder) + "icons/toolbar/";
  QIcon icon;
  // Each icon takes two 32-pixel files: "<name>.png" for the normal state and
  // "<name>-disabled.png" for the disabled one.
  icon.addFile(folder + name + ".png", QSize(32, 32), QIcon::Normal);
  icon.addFile(folder + name + "-disabled.png", QSize(32, 32), QIcon::Disabled);
  return icon;
}

void TFrmMain::CreateActions() {
  const auto make = [this](QAction*& action, const char* name, const char* caption,
                           const QString& icon, void (TFrmMain::*execute)()) {
    action = new QAction(ToolIcon(icon), caption, this);
    action->setObjectName(name);
    // The handler runs through Guarded; execute is a pointer to the member that does the work.
    connect(action, &QAction::triggered, this, Guarded([this, execute] { (this->*execute)(); }));
    addAction(action);  // keeps the keys working whatever has the focus
  };
  make(act_addphotos, "act_addphotos", "Add Photo", "addphotos", &TFrmMain::act_addphotosExecute);
  make(act_delphoto, "act_delphoto", "Delete Photo", "delphoto", &TFrmMain::act_delphotoExecute);
  make(act_addframe, "act_addframe", "Add Frame", "addframe", &TFrmMain::act_addframeExecute);
  make(act_rotate, "act_rotate", "Rotate Photo", "rotate", &TFrmMain::act_rotateExecute);
  make(act_save, "act_save", "Save and Exit", "save", &TFrmMain::act_saveExecute);
  make(tb_help, "tb_help", "Help", "help", &TFrmMain::tb_helpClick);
  make(act_undo, "act_undo", "Undo", "undo", &TFrmMain::act_undoExecute);
  make(act_redo, "act_redo", "Redo", "redo", &TFrmMain::act_redoExecute);
  make(act_front, "act_front", "Bring to Front", "", &TFrmMain::act_frontExecute);
  // Front and Back have no icon, and the popup menu is the only place either of them appears.
  make(act_back, "act_back", "Send to Back", "", &TFrmMain::act_backExecute);
  act_delphoto->setShortcut(QKeySequence(Qt::Key_Delete));
  act_rotate->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  act_rotate->setCheckable(true);
  // Checked means the view is in rotate mode; act_rotateExecute keeps the two in step.
  act_rotate->setChecked(false);
  act_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  act_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Only the actions with keys or a toolbar place get key-naming tooltips; Front and Back are left
  // out.
  for (QAction* action : {act_addphotos, act_delphoto, act_addframe, act_rotate, act_undo,
                          act_redo, act_save, tb_help}) {
    action->setToolTip(ToolTipNamingKeys(*action));
  }
}

void TFrmMain::CreateToolBar() {
  tb_main = new QToolBar(this);
  tb_main->setObjectName("tb_main");
  tb_main->setMovable(false);
  tb_main->setFloatable(false);
  tb_main->setIconSize(QSize(32, 32));
  tb_main->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tb_main->setMinimumHeight(52);
  // Right-clicking the toolbar offers no menu to hide it.
  tb_main->setContextMenuPolicy(Qt::PreventContextMenu);
  tb_main->addAction(act_addphotos);
  tb_main->addAction(act_delphoto);
  tb_main->addAction(act_addframe);
  tb_main->addAction(act_rotate);
  tb_main->addAction(act_undo);
  tb_main->addAction(act_redo);
  tb_main->addAction(act_save);
  tb_main->addAction(tb_help);
  addToolBar(Qt::TopToolBarArea, tb_main);
}

void TFrmMain::CreatePopupMenu() {
  pm_main = new QMenu(this);
  pm_main->setObjectName("pm_main");
  pm_main->addAction(act_addphotos);
  pm_main->addAction(act_delphoto);
  pm_main->addAction(act_addframe);
  pm_main->addAction(act_rotate);
  pm_main->addAction(act_front);
  pm_main->addAction(act_back);
  pm_main->addSeparator();
  pm_main->addAction(act_undo);
  pm_main->addAction(act_redo);
  pm_main->addSeparator();
  pm_main->addAction(act_save);
}

void TFrmMain::WatchCloseRequests() {
  try {
    // Without a signal watch no notifier is made, and these signals keep their usual effect.
    signalWatch_ = std::make_unique<SignalWatch>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP});
  } catch (const std::exception& error) {
    DebugLog(std::string("no signal watch: ") + error.what());
    return;
  }
  // The descriptor becomes readable once a watched signal has arrived.
  signalNotifier_ = new QSocketNotifier(signalWatch_->fd(), QSocketNotifier::Read, this);
  connect(signalNotifier_, &QSocketNotifier::activated, this, Guarded([this] {
            // close() leads to closeEvent and so to the same save as a normal close.
            if (!signalWatch_->TakeSignals().empty()) close();
          }));
}

// Qt's X11 platform ends the process with exit() when the X server goes away, from inside the
// event loop: the window never closes then. Saving the layout needs no X server, so the edits
// are kept as a close would keep them.
void TFrmMain::WatchForTheDisplayGoingAway() {
  // The hook runs FormDestroy, so the layout is saved before the process ends.
  displayGone_ = std::make_unique<AbruptExitHook>([this] {
    DebugLog("the display went away: saving the layout");
    LogBoxesInsteadOfShowing();
    FormDestroy();
  });
}

void TFrmMain::FormCreate() {
  Config = setup_.openConfig();
  // AlbumsFolder_ is used directly as the prefix of "Albums.ini" and of each layout's file name.
  AlbumsFolder_ = Config->GetAlbumsPath();
  Albums = std::make_unique<TAlbums>(AlbumsFolder_ + "Albums.ini");
  // Without a valid first argument, the current album's id is used.
  const int id = LayoutIdFromArguments(setup_.arguments, Albums->GetCurrentAlbumId());
  setWindowTitle(QString::fromStdString("Layouts Editor --" + Albums->GetAlbumName(id)));
  LoadLayout(id);
}

void TFrmMain::LoadLayout(int id) {
  // The albums path is read again, so each load uses the setting as it stands.
  AlbumsFolder_ = Config->GetAlbumsPath();
  LayoutId_ = id;
  LayerStack& layers = iev_main->Layers();
  // Each load starts in move/resize mode with an empty stack.
  iev_main->SetMode(LayerView::Mode::kMoveResize);
  layers.Clear();
  // "Album.lyr" is a layer file of another view; this editor reads none and treats it as absent.
  const std::uint32_t colour = setup_.desktopColour ? *setup_.desktopColour : AskDesktopColour(*Config);
  // An unreadable wallpaper leaves the plain colour; the slots must load all the same, or
  // closing would write the layout back without them.
  RunReportingErrors([&] { DrawBackground(layers, Config->GetOriginalWp(), colour, setup_.screen); });
  // For id 3 the file is "<albums folder>3.ini".
  const TLayersInfo layout(AlbumsFolder_ + std::to_string(id) + ".ini");
  LoadLayoutLayers(layers, layout, setup_.programFolder + kPlaceholder, setup_.programFolder,
                   setup_.screen, setup_.scale);
  // Set only after the slots have loaded; an exception before this line keeps SaveLayout from
  // writing.
  layoutLoaded_ = true;
  iev_main->Model().Reset();  // the loaded layout is where undo stops
  // Count() - 1 because index 0 is the background, not a slot.
  DebugLog("layout " + std::to_string(id) + " loaded with " +
                 std::to_string(layers.Count() - 1) + " slots");
}

void TFrmMain::UpdateActions() {
  // Index 0 is the background; only an index above 0 is a slot.
  const bool slot = iev_main->Layers().CurrentIndex() > 0;
  act_delphoto->setEnabled(slot);
  act_addframe->setEnabled(slot);
  act_rotate->setEnabled(slot);
  const int current = iev_main->Layers().CurrentIndex();
  // With a background and three slots (Count 4), slot 3 cannot go further to the front and slot 1
  // cannot go further back.
  act_front->setEnabled(slot && current < iev_main->Layers().Count() - 1);
  act_back->setEnabled(slot && current > 1);
  act_undo->setEnabled(iev_main->Model().CanUndo());
  act_redo->setEnabled(iev_main->Model().CanRedo());
}

void TFrmMain::act_addphotosExecute() {
  AddPhotoSlot(setup_.programFolder + kPlaceholder);
}

void TFrmMain::AddPhotoSlot(const std::string& imageFile) {
  iev_main->Model().AddSlot([&](LayerStack& layers) {
    pictaro::AddPhotoSlot(layers, imageFile);
    // The new slot is the last layer, and it is placed within the album monitor's size.
    PlaceNewSlot(layers, layers.Count() - 1, setup_.screen);
  });
}

void TFrmMain::act_delphotoExecute() {
  LayerModel& model = iev_main->Model();
  // Deletes whatever index is current; the action is enabled only while a slot is selected.
  model.DeleteSlot(model.Layers().CurrentIndex());
}

void TFrmMain::act_undoExecute() { iev_main->Model().Undo(); }

void TFrmMain::act_redoExecute() { iev_main->Model().Redo(); }

void TFrmMain::act_frontExecute() {
  LayerModel& model = iev_main->Model();
  // Moving to Count() - 1 puts the slot on top of all the others.
  model.MoveInOrder(model.Layers().CurrentIndex(), model.Layers().Count() - 1);
}

void TFrmMain::act_backExecute() {
  LayerModel& model = iev_main->Model();
  model.MoveInOrder(model.Layers().CurrentIndex(), 1);  // just above the background
}

void TFrmMain::act_addframeExecute() {
  // The background cannot take a frame.
  if (iev_main->Layers().CurrentIndex() <= 0) return;
  // A new dialog on the stack for each use, so each one lists the frame groups afresh.
  TFrmAddFrame dialog(this, setup_.programFolder);
  dialog.ChooseFrame(*iev_main);
  // Refreshes the states once more after the dialog, whether or not it changed anything.
  UpdateActions();
}

void TFrmMain::act_rotateExecute() {
  // Enter reaches the action even while no slot is selected; it does nothing then.
  if (!act_rotate->isEnabled() || iev_main->Layers().CurrentIndex() <= 0) {
    // Triggering a checkable action flips its check mark first, so the mark is put back in line
    // with the view's actual mode.
    act_rotate->setChecked(iev_main->GetMode() == LayerView::Mode::kRotate);
    return;
  }
  // Each use toggles between rotate and move/resize mode.
  const bool rotate = iev_main->GetMode() != LayerView::Mode::kRotate;
  act_rotate->setChecked(rotate);
  iev_main->SetMode(rotate ? LayerView::Mode::kRotate : LayerView::Mode::kMoveResize);
  UpdateActions();
}

// Saving happens in closeEvent, so Save and Exit only closes the window.
void TFrmMain::act_saveExecute() { close(); }

void TFrmMain::tb_helpClick() {
  // The outcome is not examined: without the file or a handler for it nothing happens.
  const QString help = QString::fromStdString(setup_.programFolder) + kHelpFile;
  if (QFile::exists(help)) QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TFrmMain::iev_mainMouseDown(Qt::MouseButton button, QPointF point, QPoint globalPoint) {
  // Only a right click opens the menu; other buttons are ignored here.
  if (button != Qt::RightButton) return;
  LayerModel& model = iev_main->Model();
  const int found = model.Layers().FindLayerAt(point.x(), point.y());
  // A click on empty space or on the background (found <= 0, for example -1) selects index 0,
  // which disables the slot actions.
  model.Select(found > 0 ? found : 0);
  pm_main->popup(globalPoint);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  // The layout is saved before the close is accepted.
  FormDestroy();
  event->accept();
}

void TFrmMain::FormDestroy() {
  // Each path that ends the editor calls this, but the save runs only once.
  if (destroyed_) return;
  destroyed_ = true;
  // Disarming keeps the display hook from saving a second time after a normal close.
  if (displayGone_) displayGone_->Disarm();
  // An error while saving goes to RunReportingErrors instead of escaping from closeEvent or the
  // destructor.
  RunReportingErrors([this] { SaveLayout(); });
}

void TFrmMain::SaveLayout() {
  // A layout that never finished loading is not written: its slots would be lost.
  if (!layoutLoaded_) return;
  // Written back to the same "<albums folder><id>.ini" file it was loaded from.
  TLayersInfo layout(AlbumsFolder_ + std::to_string(LayoutId_) + ".ini");
  SaveLayoutLayers(iev_main->Layers(), layout, setup_.screen);
  // An empty posting callback counts as "not posted"; the message carries WM_LAYOUTSAVED, the
  // layout id and 0.
  const bool posted = setup_.postToCorvana && setup_.postToCorvana({WM_LAYOUTSAVED, LayoutId_, 0});
  DebugLog("layout " + std::to_string(LayoutId_) + " saved" +
                 (posted ? ", Corvana told" : ", Corvana not running"));
}

}  // namespace pictaro
