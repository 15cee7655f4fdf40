/*
 * Implements the photo viewer window and the view inside it. ShowPhoto decodes a file into a
 * QImage, gets the window's size and place from PhotoViewerBounds, hands the picture to
 * TImageView, and records the base size that ZoomStep later scales through ZoomViewer. TImageView
 * paints the picture fitted and centred on black, caches the scaled pixmap, and reports a full
 * left click through onClick. That click, Esc, and losing activation after being active each hide
 * the window, and every hide clears wasActive_.
 */
#include "desktop/frm_img_show.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <filesystem>
#include <vector>

#include "desktop/album/viewer_geometry.h"
#include "desktop/error_report.h"
#include "desktop/open_folder.h"
#include "model/core/error.h"
#include "model/picture_io/bgr_rows.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

// Size before the first photo; ShowPhoto replaces it.
constexpr int kInitialWidth = 356;
constexpr int kInitialHeight = 246;

// Converts row by row with BgrRow. Without alpha the rows are written straight as 8-bit BGR; with
// alpha each pixel is packed into ARGB32 from the BGR bytes and the alpha row.
QImage ToImage(const Bitmap& bitmap) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  if (!bitmap.hasAlpha()) {
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) BgrRow(bitmap, y, image.scanLine(y));
    return image;
  }
  QImage image(width, height, QImage::Format_ARGB32);
  // One BGR row buffer is reused for every row.
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    BgrRow(bitmap, y, bgr.data());
    const std::uint8_t* alpha = bitmap.alphaRow(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // BgrRow writes blue, green and red in that order, so red sits at 3x+2. For example, bytes
      // 10, 20, 30 with alpha 255 give qRgba(30, 20, 10, 255).
      out[x] = qRgba(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x], alpha[x]);
    }
  }
  return image;
}

QImage LoadPicture(const std::string& path) {
  Bitmap bitmap;
  // A false result becomes an Error naming the path.
  if (!LoadPictureByExtension(path, bitmap)) {
    throw Error("Cannot show " + path + ": its extension names no picture format");
  }
  QImage image = ToImage(bitmap);
  // A null QImage here means its pixel memory could not be allocated.
  if (image.isNull()) throw Error("Cannot show " + path + ": not enough memory for the picture");
  return image;
}

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Serves as the default screen size source, and throws rather than returning an empty size.
  if (screen == nullptr) throw Error("There is no screen to show the photo on");
  return screen->geometry().size();
}

}  // namespace

// ---- TImageView -----------------------------------------------------------------------------

TImageView::TImageView(QWidget* parent) : QWidget(parent) {
  setObjectName("iev");
  // paintEvent fills the whole rect itself, so Qt need not erase the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageView::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  // Dropping the cached pixmap makes the next paintEvent rescale.
  fitted_ = QPixmap();
  update();
}

void TImageView::Clear() { SetPicture(QImage()); }

void TImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  // The cache is rebuilt when its size no longer matches the fitted size. For example, a 4000x3000
  // picture in an 800x800 view fits to 800x600; resizing the view to 1000x800 needs 1000x750, so
  // it rescales.
  if (fitted_.isNull() || fitted_.size() != picture_.size().scaled(size(), Qt::KeepAspectRatio)) {
    fitted_ = QPixmap::fromImage(
        picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  // Centres the fitted pixmap over the black fill. For example, 800x600 in an 800x800 view is
  // drawn at (0, 100).
  painter.drawPixmap((width() - fitted_.width()) / 2, (height() - fitted_.height()) / 2, fitted_);
}

void TImageView::mousePressEvent(QMouseEvent* event) {
  // Any press other than the left button clears the flag.
  pressed_ = event->button() == Qt::LeftButton;
}

void TImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Counts as a click only when a left press on the view is followed by a left release inside its
  // rect; releasing outside cancels it.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  // onClick may be unset.
  if (click && onClick) onClick();
}

// ---- TFrmImgShow ----------------------------------------------------------------------------

TFrmImgShow::TFrmImgShow(ScreenSizeSource screenSize)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      screenSize_(screenSize ? std::move(screenSize) : PrimaryScreenSize),
      iev_(new TImageView(this)),
      menu_(new QMenu(this)),
      openFolder_(menu_->addAction("Open Containing Folder")),
      copyPath_(menu_->addAction("Copy Path")) {
  // openFolder_ and copyPath_ are built from menu_, which works because menu_ is declared before
  // them.
  setObjectName("FrmImgShow");
  setWindowTitle(kApplicationTitle);
  setFocusPolicy(Qt::StrongFocus);
  resize(kInitialWidth, kInitialHeight);
  // The view fills the window, and resizeEvent keeps it that way.
  iev_->setGeometry(rect());
  iev_->onClick = [this] { ievClick(); };
  // The folder command reads path_ when it is triggered, not when it is connected.
  connect(openFolder_, &QAction::triggered, this, Guarded([this] { OpenContainingFolder(path_); }));
  connect(copyPath_, &QAction::triggered, this, Guarded([this] { CopyPath(); }));
}

QSize TFrmImgShow::ScreenSize() const { return screenSize_(); }

void TFrmImgShow::ShowPhoto(const std::string& path) {
  std::error_code ignored;
  // A missing or non-regular path, or a filesystem error, returns before anything changes, so the
  // current photo stays.
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return;
  // The old picture is dropped before loading, so a failed load leaves an empty view behind the
  // hidden window.
  iev_->Clear();
  QImage picture;
  try {
    picture = LoadPicture(path);
  } catch (...) {
    hide();
    throw;
  }
  const QSize screen = ScreenSize();
  const ViewerBounds bounds =
      PhotoViewerBounds(picture.width(), picture.height(), screen.width(), screen.height());
  iev_->SetPicture(std::move(picture));
  path_ = path;
  ShowName();
  // The computed bounds become the base for zooming, and the zoom resets to 100 percent.
  setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  baseWidth_ = width();
  baseHeight_ = height();
  zoomPercent_ = 100;
  BringToFront();
}

// The name shows in the window list; the tooltip tells the folder too.
void TFrmImgShow::ShowName() {
  // decodeName turns the path's local 8-bit bytes into text for the title and tooltip.
  const QString path = QFile::decodeName(path_.c_str());
  const QString name = QFile::decodeName(std::filesystem::path(path_).filename().c_str());
  setWindowTitle(name + " - " + kApplicationTitle);
  iev_->setToolTip(path);
}

void TFrmImgShow::CopyPath() {
  QGuiApplication::clipboard()->setText(QFile::decodeName(path_.c_str()));
}

void TFrmImgShow::contextMenuEvent(QContextMenuEvent* event) {
  // Before the first photo no menu opens.
  if (path_.empty()) return;
  menu_->popup(event->globalPos());
  event->accept();
}

// The window takes the keyboard so that Esc reaches it. Without a window manager the X server
// hands the focus to the window directly (Qt does that when nobody manages activation); the
// focus falls back to the root window when the viewer hides.
void TFrmImgShow::BringToFront() {
  show();
  raise();
  activateWindow();
  // The focus is set explicitly after activation so that key events such as Esc reach this window.
  setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmImgShow::resizeEvent(QResizeEvent*) { iev_->setGeometry(rect()); }

void TFrmImgShow::ievClick() { hide(); }

void TFrmImgShow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  // Other keys get QWidget's default handling.
  QWidget::keyPressEvent(event);
}

void TFrmImgShow::wheelEvent(QWheelEvent* event) {
  QWidget::wheelEvent(event);
  const QPoint delta = event->angleDelta();
  // A sideways wheel is another kind of message; it does not zoom.
  if (delta.y() == 0 && delta.x() != 0) return;
  // A positive vertical delta steps forward; any other delta steps back.
  ZoomStep(delta.y() > 0);
  event->accept();
}

void TFrmImgShow::ZoomStep(bool forward) {
  const QSize screen = ScreenSize();
  const QRect window = geometry();
  const ViewerBounds current{window.x(), window.y(), window.width(), window.height()};
  // Works from the current window bounds and the base size taken in ShowPhoto. When no value comes
  // back, the window and the zoom stay as they are.
  const std::optional<ZoomedViewer> zoomed = ZoomViewer(
      current, baseWidth_, baseHeight_, zoomPercent_, forward, screen.width(), screen.height());
  if (!zoomed) return;
  zoomPercent_ = zoomed->zoomPercent;
  setGeometry(zoomed->bounds.left, zoomed->bounds.top, zoomed->bounds.width, zoomed->bounds.height);
}

void TFrmImgShow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    wasActive_ = true;
  } else if (wasActive_ && isVisible()) {
    hide();
  }
}

void TFrmImgShow::hideEvent(QHideEvent* event) {
  // Cleared on every hide, so after the next ShowPhoto the window must be activated again before
  // deactivation can hide it.
  wasActive_ = false;
  QWidget::hideEvent(event);
}

}  // namespace pictaro
