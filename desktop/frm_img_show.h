#pragma once
// TFrmImgShow: the photo viewer of the desktop click. One borderless window, created hidden at
// start-up and reused for every photo: the picture fitted into it, the window sized to the
// picture (at most the screen, the whole picture always in view) and centred, the mouse wheel
// zooming it about its centre. The file's name is its title and the view's tooltip; its context
// menu opens the photo's folder or copies its path. A click on it, Esc, or another window
// becoming active hides it.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QAction;
class QMenu;
#include <cstdint>
#include <functional>
#include <string>

namespace pictaro {

// The view `iev`: fills the form and fits the picture into its own size in both directions,
// keeping the aspect ratio, whenever the picture or the size changes.
class TImageView : public QWidget {
 public:
  explicit TImageView(QWidget* parent);
  void SetPicture(QImage picture);
  void Clear();
  const QImage& picture() const { return picture_; }
  // OnClick: a press and a release of the left button on the view. A release alone does not
  // count: the press of the desktop click that opened the viewer may be released over it.
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  QPixmap fitted_;  // picture_ scaled for the current size; rebuilt when either changes
  bool pressed_ = false;
};

class TFrmImgShow : public QWidget {
 public:
  // The screen's width and height in the window's pixels; the primary screen by default.
  using ScreenSizeSource = std::function<QSize()>;
  explicit TFrmImgShow(ScreenSizeSource screenSize = {});

  // Loads `path` (decoder chosen by its extension), sizes and centres the window for it, shows
  // it at 100 percent with the file's name as title and its path as tooltip, and gives it the
  // keyboard. Does nothing when no file `path` exists. A file
  // that cannot be decoded leaves the viewer hidden and throws Error naming the file.
  void ShowPhoto(const std::string& path);

  std::int32_t BaseWidth() const { return baseWidth_; }
  std::int32_t BaseHeight() const { return baseHeight_; }
  std::int32_t ZoomPercent() const { return zoomPercent_; }
  TImageView* iev() const { return iev_; }
  // The path of the photo shown last; empty before the first.
  const std::string& PhotoPath() const { return path_; }
  // The context menu and its commands: "Open Containing Folder" starts the desktop's file
  // manager on the photo's folder, "Copy Path" puts the photo's path on the clipboard.
  QMenu* ContextMenu() const { return menu_; }
  QAction* OpenFolderAction() const { return openFolder_; }
  QAction* CopyPathAction() const { return copyPath_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // FormKeyPress
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ievClick();
  void ZoomStep(bool forward);
  void BringToFront();
  void ShowName();
  void CopyPath();
  QSize ScreenSize() const;

  ScreenSizeSource screenSize_;
  TImageView* iev_;
  QMenu* menu_;
  QAction* openFolder_;
  QAction* copyPath_;
  std::string path_;
  std::int32_t baseWidth_ = 0;
  std::int32_t baseHeight_ = 0;
  std::int32_t zoomPercent_ = 100;
  // Deactivation closes the viewer only after it has been active since it was shown: the
  // window system may report it inactive while it is still being mapped.
  bool wasActive_ = false;
};

}  // namespace pictaro
