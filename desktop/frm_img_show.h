#pragma once
// TFrmImgShow: the photo viewer of the desktop click. One borderless window, created hidden at
// start-up and reused for every photo: the picture fitted into it, the window sized to the
// picture (at most the screen) and centred, the mouse wheel zooming it about its centre. A click
// on it, Esc, or another window becoming active hides it.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>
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
  // it at 100 percent and gives it the keyboard. Does nothing when no file `path` exists. A file
  // that cannot be decoded leaves the viewer hidden and throws Error naming the file.
  void ShowPhoto(const std::string& path);

  std::int32_t BaseWidth() const { return baseWidth_; }
  std::int32_t BaseHeight() const { return baseHeight_; }
  std::int32_t ZoomPercent() const { return zoomPercent_; }
  TImageView* iev() const { return iev_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // FormKeyPress
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ievClick();
  void ZoomStep(bool forward);
  void BringToFront();
  QSize ScreenSize() const;

  ScreenSizeSource screenSize_;
  TImageView* iev_;
  std::int32_t baseWidth_ = 0;
  std::int32_t baseHeight_ = 0;
  std::int32_t zoomPercent_ = 100;
  // Deactivation closes the viewer only after it has been active since it was shown: the
  // window system may report it inactive while it is still being mapped.
  bool wasActive_ = false;
};

}  // namespace pictaro
