#pragma once
// TFrmMain: Tessaly's main window. It shows the layout being edited as layers over the desktop
// picture, offers the slot commands on its tool bar and popup menu, and writes the layout back
// and tells Corvana when it goes, whichever way it is closed.
#include <QMainWindow>
#include <memory>
#include <string>

#include "editor/editor_setup.h"

class QAction;
class QMenu;
class QSocketNotifier;
class QToolBar;

namespace pictaro {

class AbruptExitHook;
class LayerView;
class SignalWatch;
class TAlbums;
class TRegConfig;

class TFrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate; a failing step is shown in the error report.
  explicit TFrmMain(EditorSetup setup, QWidget* parent = nullptr);
  // Runs FormDestroy when the window was not closed before.
  ~TFrmMain() override;

  LayerView& View() { return *iev_main; }
  int LayoutId() const { return LayoutId_; }
  const std::string& AlbumsFolder() const { return AlbumsFolder_; }

  // The commands.
  void act_addphotosExecute();
  void act_delphotoExecute();
  void act_addframeExecute();
  void act_rotateExecute();
  void act_saveExecute();
  void act_undoExecute();
  void act_redoExecute();
  void act_frontExecute();
  void act_backExecute();
  void tb_helpClick();

  // Adds one slot showing `imageFile`.
  void AddPhotoSlot(const std::string& imageFile);
  // Re-evaluates which commands apply to the current layer.
  void UpdateActions();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void CreatePopupMenu();
  void WatchCloseRequests();
  void WatchForTheDisplayGoingAway();
  void FormCreate();
  void LoadLayout(int id);
  void FormDestroy();
  void SaveLayout();
  void iev_mainMouseDown(Qt::MouseButton button, QPointF point, QPoint globalPoint);
  QIcon ToolIcon(const QString& name) const;

  EditorSetup setup_;
  std::unique_ptr<TRegConfig> Config;
  std::unique_ptr<TAlbums> Albums;
  std::string AlbumsFolder_;
  int LayoutId_ = 0;
  bool layoutLoaded_ = false;
  bool destroyed_ = false;

  LayerView* iev_main = nullptr;
  QToolBar* tb_main = nullptr;
  QMenu* pm_main = nullptr;
  QAction* act_addphotos = nullptr;
  QAction* act_delphoto = nullptr;
  QAction* act_addframe = nullptr;
  QAction* act_rotate = nullptr;
  QAction* act_save = nullptr;
  QAction* act_undo = nullptr;
  QAction* act_redo = nullptr;
  QAction* act_front = nullptr;
  QAction* act_back = nullptr;
  QAction* tb_help = nullptr;
  std::unique_ptr<SignalWatch> signalWatch_;
  QSocketNotifier* signalNotifier_ = nullptr;
  std::unique_ptr<AbruptExitHook> displayGone_;
};

}  // namespace pictaro
