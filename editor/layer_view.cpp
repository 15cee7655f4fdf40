/*
 * Keeps a QGraphicsScene in step with the LayerModel and turns mouse and key input into model
 * gestures. Refresh runs on every model change and when the view is shown. It keeps one item per
 * layer id in shown_. SyncItem remakes a pixmap only when the layer's revision, its mask's
 * revision or the device size changes, and PlaceItem re-places an item only when its Placement
 * differs. A press picks a layer or a grip and opens a gesture, each move previews the geometry
 * from DraggedTo and re-places only that item, and release ends the gesture. The selection
 * outline, grips and hint sit above every layer.
 */
#include "editor/layer_view.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "editor/bitmap_image.h"
#include "model/core/device_pixels.h"

namespace pictaro {
namespace {

// A layer's z value is its stack index, so these values put the hint and selection above any slot,
// with the hint above the selection.
constexpr double kHintZ = 1e9;
constexpr double kSelectionZ = kHintZ - 1;

// Direction of the pointer seen from the centre, counter-clockwise on screen, in degrees.
double ScreenAngle(QPointF centre, QPointF point) {
  // Screen y grows downward, so it is negated to count counter-clockwise: for centre (0,0) and
  // point (0,-10), atan2(10,0) gives 90.
  return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180 / std::numbers::pi;
}

// The device pixels a length of `logical` layout pixels covers at `scale`, within Qt's sizes.
int DevicePixels(std::int32_t logical, double scale) {
  // Clamped to 0..QWIDGETSIZE_MAX so no QSize built from it is negative or larger than Qt accepts.
  return std::clamp(ToDevicePixels(logical, scale), 0, QWIDGETSIZE_MAX);
}

QSize DeviceSize(std::int32_t width, std::int32_t height, double scale) {
  return {DevicePixels(width, scale), DevicePixels(height, scale)};
}

}  // namespace

// The scene is parented to the view, so the scene and every item in it are deleted with the view.
LayerView::LayerView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
  setScene(scene_);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setDragMode(QGraphicsView::NoDrag);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setOptimizationFlags(QGraphicsView::DontSavePainterState);
  setMouseTracking(false);

  // The selection group and the hint box are made once and kept for the view's life; Refresh only
  // adds and deletes layer items.
  selection_ = new QGraphicsItemGroup;
  selection_->setZValue(kSelectionZ);
  scene_->addItem(selection_);
  hintBox_ = scene_->addRect(QRectF(), QPen(Qt::black), QBrush(QColor(255, 255, 225)));
  hintBox_->setZValue(kHintZ);
  hint_ = new QGraphicsSimpleTextItem(hintBox_);
  hintBox_->hide();
  // Every announced model change runs a full Refresh; the comparisons in SyncItem and PlaceItem
  // keep that cheap for unchanged layers.
  model_.AddListener([this](const LayerModel::Change&) { Refresh(); });
  Refresh();
}

LayerView::~LayerView() = default;

void LayerView::SetFitToWindow(bool on) {
  fitToWindow_ = on;
  // In fit mode the scroll bars go and the scene is centred; fitInView then owns the transform,
  // and ApplyScale leaves it alone.
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setAlignment(on ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
  FitIfWanted();
  ApplyScale();
}

void LayerView::SetDesktopScale(double scale) {
  desktopScale_.reset();
  // A non-finite, zero or negative scale clears the setting, so DesktopScale falls back to the
  // window's device pixel ratio.
  if (std::isfinite(scale) && scale > 0) desktopScale_ = scale;
  Refresh();
}

double LayerView::DesktopScale() const { return desktopScale_.value_or(devicePixelRatioF()); }

void LayerView::ApplyScale() {
  if (fitToWindow_) return;
  // Scene units are layout pixels. Dividing by the window's ratio makes a W-wide layer cover W x
  // scale device pixels: at scale 2 the zoom is 2 on a ratio-1 window and 1 on a ratio-2 window.
  const double zoom = appliedScale_ / devicePixelRatioF();
  // The transform is set only when it differs, so repeated refreshes cause no extra view update.
  if (transform() != QTransform::fromScale(zoom, zoom)) setTransform(QTransform::fromScale(zoom, zoom));
}

void LayerView::showEvent(QShowEvent* event) {
  QGraphicsView::showEvent(event);
  Refresh();  // the window's device pixel ratio is known for sure once it is shown
}

void LayerView::Refresh() {
  // After a scale change, every scaled copy and placement is forgotten, so SyncItem and PlaceItem
  // redo them at the new device size.
  if (DesktopScale() != appliedScale_) {
    appliedScale_ = DesktopScale();
    for (auto& [id, shown] : shown_) {
      shown.scaledTo = QSize();
      shown.placed.reset();
    }
  }
  // Ids of the layers seen in this pass; shown items whose ids are missing belong to removed
  // layers.
  std::unordered_set<std::uint64_t> alive;
  for (int i = 0; i < Layers().Count(); ++i) {
    const EditorLayer& layer = Layers().Layer(i);
    alive.insert(layer.id);
    Shown& shown = shown_[layer.id];
    if (shown.item == nullptr) {
      shown.item = new QGraphicsPixmapItem;
      shown.item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
      scene_->addItem(shown.item);
      // A revision no layer has forces SyncItem to make the pixmap for the new item.
      shown.revision = ~std::uint64_t{0};
    }
    SyncItem(i, shown);
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (alive.count(it->first) == 0) {
      // The item's scaled bytes go back to the budget before the item is deleted, so scaledBytes_
      // counts only live copies.
      scaledBytes_ -= it->second.scaledBytes;
      delete it->second.item;
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  // Drops cached pixmaps whose picture is no longer owned by any layer.
  std::erase_if(pixmaps_, [](const auto& entry) { return entry.second.picture.expired(); });
  // Layer 0 is the background, and its size is the scene's size, at least 1 x 1 so the scene rect
  // is never empty.
  const EditorLayer& background = Layers().Layer(0);
  scene_->setSceneRect(0, 0, std::max(background.EffectiveWidth(), 1),
                       std::max(background.EffectiveHeight(), 1));
  UpdateSelection();
  FitIfWanted();
  ApplyScale();
}

void LayerView::SyncItem(int index, Shown& shown) {
  const EditorLayer& layer = Layers().Layer(index);
  // A masked layer's pixels depend on its mask too, so the mask's revision is tracked beside the
  // layer's own; without a mask it is taken as 0.
  const int maskIndex = Layers().MaskOf(index);
  const std::uint64_t maskRevision = maskIndex >= 0 ? Layers().Layer(maskIndex).revision : 0;
  const QSize device = DeviceSize(layer.EffectiveWidth(), layer.EffectiveHeight(), appliedScale_);
  const bool pixelsChanged = shown.revision != layer.revision || shown.maskRevision != maskRevision;
  if (pixelsChanged) {
    shown.revision = layer.revision;
    shown.maskRevision = maskRevision;
    shown.scaledTo = QSize();
    if (maskIndex >= 0) {
      // Masked layers are small previews: the model cuts them at their shown size.
      shown.original = QPixmap::fromImage(ToQImage(Layers().ShownBitmap(index)));
    } else {
      shown.original = PixmapOf(layer.bitmap);
    }
  }
  if (shown.scaledTo != device) {
    shown.scaledTo = device;
    scaledBytes_ -= shown.scaledBytes;
    shown.scaledBytes = 0;
    // Four bytes per device pixel: a 1920 x 1080 copy costs 8,294,400 bytes, so about eight such
    // copies fit in the 64 MiB budget.
    const std::int64_t bytes = std::int64_t{device.width()} * device.height() * 4;
    // A picture made at the device size (a slot rendered at the desktop's scale) is drawn as it
    // is; any other is scaled once, smoothly, to the device pixels it covers, as long as such
    // copies stay within their budget. Beyond it (thousands of slots of all sizes) it is scaled
    // to the nearest pixel whenever it is drawn: smooth scaling of them all would take seconds.
    if (shown.original.isNull() || device.isEmpty() || shown.original.size() == device) {
      shown.item->setPixmap(shown.original);
      shown.item->setTransformationMode(Qt::FastTransformation);
    } else if (scaledBytes_ + bytes <= kScaledCopiesBytes) {
      shown.item->setPixmap(
          shown.original.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      shown.item->setTransformationMode(Qt::FastTransformation);
      shown.scaledBytes = bytes;
      scaledBytes_ += bytes;
    } else {
      shown.item->setPixmap(shown.original);
      shown.item->setTransformationMode(Qt::FastTransformation);
    }
  }
  PlaceItem(index, shown);
}

// The cache is keyed by the picture's address, so slots that share one Bitmap share one QPixmap
// conversion.
QPixmap LayerView::PixmapOf(const SharedBitmap& bitmap) {
  const std::shared_ptr<const Bitmap> picture = bitmap.Owner();
  SharedPixmap& cached = pixmaps_[picture.get()];
  // A stale entry may name a picture that was freed and whose address was given to another.
  if (cached.picture.lock() != picture) cached = {picture, QPixmap::fromImage(ToQImage(*picture))};
  return cached.pixmap;
}

void LayerView::PlaceItem(int index, Shown& shown) {
  const EditorLayer& layer = Layers().Layer(index);
  // The item's current pixmap, scaled copy or original, sets the stretch, and its size is part of
  // the Placement, so a new copy re-places the item.
  const QPixmap pixmap = shown.item->pixmap();
  const double w = layer.EffectiveWidth(), h = layer.EffectiveHeight();
  const Placement placement{static_cast<double>(layer.left), static_cast<double>(layer.top), w, h,
                            layer.angle, index, layer.visible && !layer.isMask, pixmap.size()};
  // Placing ten thousand items again on every change would cost far more than comparing.
  if (shown.placed == placement) return;
  shown.placed = placement;
  QTransform stretch;
  // For example, a 200 x 100 layer showing a 400 x 200 pixmap made at scale 2 gets a stretch of
  // 0.5 each way.
  if (!pixmap.isNull() && (pixmap.width() != w || pixmap.height() != h) && w > 0 && h > 0) {
    // A pixmap of device pixels covers the layer's layout pixels; during a resize the cached
    // pixmap is stretched, and it is redrawn at the new size on release.
    stretch.scale(w / pixmap.width(), h / pixmap.height());
  }
  shown.item->setTransform(stretch);
  shown.item->setPos(layer.left, layer.top);
  // The turn comes before the stretch, so it turns about the pixmap's own middle.
  shown.item->setTransformOriginPoint(pixmap.isNull() ? QPointF() : QPointF(pixmap.width() / 2.0, pixmap.height() / 2.0));
  // Qt turns items clockwise for positive angles, while layer angles count counter-clockwise, so
  // the sign is flipped.
  shown.item->setRotation(-layer.angle);
  // The stack index is the z value, so later layers draw over earlier ones.
  shown.item->setZValue(index);
  // Mask layers are never drawn, whatever their visible flag says.
  shown.item->setVisible(placement.visible);
}

QRectF LayerView::LayerBox(int index) const {
  const EditorLayer& layer = Layers().Layer(index);
  return QRectF(layer.left, layer.top, layer.EffectiveWidth(), layer.EffectiveHeight());
}

void LayerView::UpdateSelection() {
  // The outline and grips are rebuilt on each call; deleting a child item also takes it out of the
  // group.
  for (QGraphicsItem* child : selection_->childItems()) delete child;
  const int current = Layers().CurrentIndex();
  // No outline is drawn for the background (index 0), when nothing is selected, or while the view
  // only shows the layers.
  if (!mouseEditing_ || current <= 0) return;
  const QRectF box = LayerBox(current);
  auto* outline = new QGraphicsRectItem(QRectF(0, 0, box.width(), box.height()));
  QPen dashed(Qt::black);
  dashed.setStyle(Qt::DashLine);
  dashed.setCosmetic(true);
  outline->setPen(dashed);
  outline->setPos(box.topLeft());
  // The outline turns about the box's middle with the same sign flip as the layer item, so it
  // follows the slot's angle.
  outline->setTransformOriginPoint(box.width() / 2, box.height() / 2);
  outline->setRotation(-Layers().Layer(current).angle);
  selection_->addToGroup(outline);
  if (mode_ != Mode::kMoveResize) return;
  QPen gripPen(Qt::black);
  gripPen.setCosmetic(true);
  // The grips get no position or turn of their own, so the returned centres are used directly as
  // scene points.
  for (const PointF& centre : TurnedGripCentres(SlotGeometry::Of(Layers().Layer(current)))) {
    // Teal brush in the clear style: only the black circle shows.
    auto* grip = new QGraphicsEllipseItem(centre.x - kGripRadius, centre.y - kGripRadius,
                                          2 * kGripRadius, 2 * kGripRadius);
    grip->setPen(gripPen);
    grip->setBrush(QBrush(QColor(0, 128, 128), Qt::NoBrush));
    selection_->addToGroup(grip);
  }
}

void LayerView::SetMode(Mode mode) {
  if (mode == mode_) return;
  // A mode change during a drag closes the open gesture first, so the drag still ends as one
  // command, and then the drag stops.
  if (model_.InGesture()) model_.EndGesture();
  drag_ = Drag::kNone;
  mode_ = mode;
  // The turn stays an angle on the layer in both modes: the layout keeps it.
  Refresh();
}

void LayerView::FitIfWanted() {
  // With KeepAspectRatio the whole background is shown, with margins along the window's longer
  // side.
  if (fitToWindow_) fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
}

void LayerView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  FitIfWanted();
}

int LayerView::GripAt(QPointF point) const {
  const int current = Layers().CurrentIndex();
  if (current <= 0 || mode_ != Mode::kMoveResize) return -1;
  const auto centres = TurnedGripCentres(SlotGeometry::Of(Layers().Layer(current)));
  for (int i = 0; i < kGripCount; ++i) {
    const double dx = point.x() - centres[i].x, dy = point.y() - centres[i].y;
    // A point within one unit beyond the drawn circle counts: within 6 units of a centre, a
    // squared distance of at most 36. Where grips overlap, the first in order wins.
    if (dx * dx + dy * dy <= (kGripRadius + 1) * (kGripRadius + 1)) return i;
  }
  return -1;
}

void LayerView::ShowHint(const QString& text, QPointF near) {
  hint_->setText(text);
  const QRectF textBox = hint_->boundingRect();
  hintBox_->setRect(0, 0, textBox.width() + 6, textBox.height() + 4);
  hint_->setPos(3, 2);
  // The hint box sits 14 units right of and below the pointer, with 3 and 2 units of padding
  // around the text.
  hintBox_->setPos(near + QPointF(14, 14));
  hintBox_->show();
}

void LayerView::mousePressEvent(QMouseEvent* event) {
  const QPointF point = mapToScene(event->position().toPoint());
  // The signal goes out for every button, even when mouse editing is off, so the owner can react
  // to any press.
  emit layerMouseDown(event->button(), point, event->globalPosition().toPoint());
  if (!mouseEditing_ || event->button() != Qt::LeftButton) return;
  // A gesture that is still open is closed before a new one starts.
  if (model_.InGesture()) model_.EndGesture();
  pressPoint_ = point;
  grip_ = GripAt(point);
  // A press on a grip keeps the current layer. Elsewhere the layer under the pointer is selected,
  // or the background (0) when FindLayerAt gives a negative index.
  if (grip_ < 0) model_.Select(std::max(Layers().FindLayerAt(point.x(), point.y()), 0));
  dragLayer_ = Layers().CurrentIndex();
  start_ = SlotGeometry::Of(Layers().Layer(dragLayer_));
  // A press that selects the background starts no drag, so the background is never moved.
  if (dragLayer_ <= 0) {
    drag_ = Drag::kNone;
    return;
  }
  if (mode_ == Mode::kRotate) {
    drag_ = Drag::kRotate;
  } else {
    drag_ = grip_ >= 0 ? Drag::kResize : Drag::kMove;
  }
  // The whole drag, from here to EndGesture, is recorded as one command.
  model_.BeginGesture(dragLayer_);
}

SlotGeometry LayerView::DraggedTo(QPointF point) const {
  // Each move is computed from the press point and the geometry at the press, not from the
  // previous move, so rounding errors do not build up.
  const QPointF delta = point - pressPoint_;
  SlotGeometry moved = start_;
  switch (drag_) {
    case Drag::kMove:
      moved.left = static_cast<std::int32_t>(std::lround(start_.left + delta.x()));
      moved.top = static_cast<std::int32_t>(std::lround(start_.top + delta.y()));
      break;
    case Drag::kResize: {
      const Bitmap& bitmap = Layers().Layer(dragLayer_).bitmap;
      // The picture's height per width keeps its proportions while resizing; it is 0 for an empty
      // bitmap.
      const double ratio = bitmap.width() > 0 ? static_cast<double>(bitmap.height()) / bitmap.width() : 0;
      moved = ResizeByGrip(start_, static_cast<Grip>(grip_), delta.x(), delta.y(), ratio);
      break;
    }
    case Drag::kRotate: {
      const QPointF centre(start_.left + start_.width / 2.0, start_.top + start_.height / 2.0);
      // Example: with the centre at (100,100), a press at (200,100) is at 0° and a pointer at
      // (100,0) is at 90°, so the layer turns 90° counter-clockwise from its start angle.
      const double turn = ScreenAngle(centre, point) - ScreenAngle(centre, pressPoint_);
      // std::remainder keeps the angle within -180..180: a start angle of 170 plus a turn of 30
      // gives -160.
      moved.angle = std::remainder(start_.angle + turn, 360.0);
      break;
    }
    case Drag::kNone:
      break;
  }
  return moved;
}

void LayerView::mouseMoveEvent(QMouseEvent* event) {
  // Moves are also ignored once the dragged layer's index is beyond the stack.
  if (drag_ == Drag::kNone || dragLayer_ >= Layers().Count()) return;
  const QPointF point = mapToScene(event->position().toPoint());
  const SlotGeometry moved = DraggedTo(point);
  model_.PreviewGeometry(moved);
  if (drag_ == Drag::kRotate) {
    // The angle is shown with one decimal and a degree sign, such as 90.0°.
    ShowHint(QString::number(moved.angle, 'f', 1) + QChar(0x00B0), point);
  } else if (drag_ == Drag::kResize) {
    ShowHint(QString("%1 x %2").arg(moved.width).arg(moved.height), point);
  } else {
    ShowHint(QString("%1, %2  (%3 x %4)")
                 .arg(moved.left).arg(moved.top).arg(moved.width).arg(moved.height),
             point);
  }
  // Only the dragged layer's item moves; the model announces the gesture when it ends.
  Shown& shown = shown_[Layers().Layer(dragLayer_).id];
  // operator[] makes an empty entry for an id that has no item yet; the null check skips placing
  // it.
  if (shown.item != nullptr) PlaceItem(dragLayer_, shown);
  UpdateSelection();
}

void LayerView::mouseReleaseEvent(QMouseEvent* event) {
  QGraphicsView::mouseReleaseEvent(event);
  // Only a drag that started in this view ends a gesture; a release after a press on the
  // background does nothing.
  if (drag_ == Drag::kNone) return;
  drag_ = Drag::kNone;
  hintBox_->hide();
  model_.EndGesture();
}

void LayerView::keyPressEvent(QKeyEvent* event) {
  const int current = Layers().CurrentIndex();
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: break;
  }
  // Other keys, and arrows when nothing is selected, during a drag or while the view only shows
  // the layers, go to QGraphicsView, which scrolls.
  if (!mouseEditing_ || current <= 0 || (dx == 0 && dy == 0) || drag_ != Drag::kNone) {
    QGraphicsView::keyPressEvent(event);
    return;
  }
  const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? kShiftArrowStep : kArrowStep;
  SlotGeometry moved = SlotGeometry::Of(Layers().Layer(current));
  // The coordinate is widened to 64 bits before adding, so the sum itself cannot overflow.
  moved.left = static_cast<std::int32_t>(std::int64_t{moved.left} + dx * step);
  moved.top = static_cast<std::int32_t>(std::int64_t{moved.top} + dy * step);
  model_.SetGeometry(current, moved);
  event->accept();
}

}  // namespace pictaro
