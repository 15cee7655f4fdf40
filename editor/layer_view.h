#pragma once
// The layered view: draws a LayerModel and turns mouse gestures and keys into its commands. In
// move-and-resize mode a press selects the layer under the pointer, a drag moves it and a drag on
// one of the eight grips resizes it with the bitmap's proportions; in rotate mode a drag turns the
// selected layer about its middle. Each drag is one command. The size, position or angle shows
// as a hint while dragging. The arrow keys move the selected slot by 1 pixel, 10 with Shift.
// The view redraws whenever the model announces a change.
//
// Each layer is one scene item whose pixmap is made once per pixel change and size, so moving one
// slot over a full-screen background repaints only what it uncovers. Layers that share one
// picture (look-alike slots) share one pixmap.
#include <QGraphicsView>
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "editor/layers/grips.h"
#include "editor/layers/layer_model.h"

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsItemGroup;

namespace pictaro {

class LayerView : public QGraphicsView {
  Q_OBJECT

 public:
  enum class Mode { kMoveResize, kRotate };

  // Grips are circles reaching this far from their centre each way.
  static constexpr int kGripRadius = 5;

  explicit LayerView(QWidget* parent = nullptr);
  ~LayerView() override;

  LayerModel& Model() { return model_; }
  const LayerStack& Layers() const { return model_.Layers(); }
  // The stack itself, for loading and previews (no history; Refresh() by hand).
  LayerStack& Layers() { return model_.Stack(); }

  // Brings the drawing up to date with the layers after they were changed from outside.
  void Refresh();

  Mode GetMode() const { return mode_; }
  // In rotate mode a drag turns the selected layer; the angle stays when the mode is left.
  void SetMode(Mode mode);

  // Off: the view only shows the layers (the Add Frame preview).
  void SetMouseEditing(bool on) { mouseEditing_ = on; }
  // On: the background layer is scaled to fit the window; off: 100 % with scroll bars.
  void SetFitToWindow(bool on);

  // Device pixels per layout pixel on the desktop (2 at 200 %): unless it fits the window, the
  // view shows a layer W x H layout pixels large as W x H x scale device pixels, whatever the
  // window's own device pixel ratio, and draws pictures made at that many device pixels 1:1.
  // Not set, the window's own ratio is taken.
  void SetDesktopScale(double scale);
  // The scale in use.
  double DesktopScale() const;

  // The arrow keys' steps.
  static constexpr int kArrowStep = 1;
  static constexpr int kShiftArrowStep = 10;

 signals:
  // A mouse button went down at a point of the layers.
  void layerMouseDown(Qt::MouseButton button, QPointF point, QPoint globalPoint);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Where and how an item was last placed, so a refresh leaves unchanged items alone.
  struct Placement {
    double left = 0, top = 0, width = 0, height = 0, angle = 0;
    int z = 0;
    bool visible = false;
    QSize pixmap;
    friend bool operator==(const Placement&, const Placement&) = default;
  };
  struct Shown {
    QGraphicsPixmapItem* item = nullptr;
    std::uint64_t revision = 0;
    std::uint64_t maskRevision = 0;
    QPixmap original;  // at the bitmap's own size
    QSize scaledTo;    // the device size `item` shows without extra transform
    std::int64_t scaledBytes = 0;  // of the scaled copy `item` shows, if it is one
    std::optional<Placement> placed;
  };
  enum class Drag { kNone, kMove, kResize, kRotate };

  void SyncItem(int index, Shown& shown);
  // The pixmap of a layer's own picture, made once for every layer that shares the picture.
  QPixmap PixmapOf(const SharedBitmap& bitmap);
  void PlaceItem(int index, Shown& shown);
  void UpdateSelection();
  void ShowHint(const QString& text, QPointF near);
  int GripAt(QPointF point) const;
  QRectF LayerBox(int index) const;
  void FitIfWanted();
  // The view's transform: layout pixels to the window's pixels at the desktop's scale.
  void ApplyScale();
  SlotGeometry DraggedTo(QPointF point) const;

  LayerModel model_;
  QGraphicsScene* scene_;
  std::unordered_map<std::uint64_t, Shown> shown_;
  struct SharedPixmap {
    std::weak_ptr<const Bitmap> picture;  // expired: the entry is stale
    QPixmap pixmap;
  };
  std::unordered_map<const Bitmap*, SharedPixmap> pixmaps_;
  // Scaled copies of pictures (a resized slot, the wallpaper at the desktop's scale, a slot that
  // shows its frame's shared rendering) are kept up to this much memory.
  static constexpr std::int64_t kScaledCopiesBytes = 64 << 20;
  std::int64_t scaledBytes_ = 0;
  QGraphicsItemGroup* selection_ = nullptr;
  QGraphicsRectItem* hintBox_ = nullptr;
  QGraphicsSimpleTextItem* hint_ = nullptr;
  Mode mode_ = Mode::kMoveResize;
  bool mouseEditing_ = true;
  bool fitToWindow_ = false;
  std::optional<double> desktopScale_;
  double appliedScale_ = 0;  // the scale pixmaps were made for

  Drag drag_ = Drag::kNone;
  int dragLayer_ = -1;
  int grip_ = -1;
  QPointF pressPoint_;
  SlotGeometry start_;
};

}  // namespace pictaro
