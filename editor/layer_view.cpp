#include "editor/layer_view.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "editor/bitmap_image.h"

namespace pictaro {
namespace {

constexpr double kHintZ = 1e9;
constexpr double kSelectionZ = kHintZ - 1;

// Direction of the pointer seen from the centre, counter-clockwise on screen, in degrees.
double ScreenAngle(QPointF centre, QPointF point) {
  return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180 / std::numbers::pi;
}

}  // namespace

LayerView::LayerView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
  setScene(scene_);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setDragMode(QGraphicsView::NoDrag);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setOptimizationFlags(QGraphicsView::DontSavePainterState);
  setMouseTracking(false);

  selection_ = new QGraphicsItemGroup;
  selection_->setZValue(kSelectionZ);
  scene_->addItem(selection_);
  hintBox_ = scene_->addRect(QRectF(), QPen(Qt::black), QBrush(QColor(255, 255, 225)));
  hintBox_->setZValue(kHintZ);
  hint_ = new QGraphicsSimpleTextItem(hintBox_);
  hintBox_->hide();
  Refresh();
}

LayerView::~LayerView() = default;

void LayerView::SetFitToWindow(bool on) {
  fitToWindow_ = on;
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setAlignment(on ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
  FitIfWanted();
}

void LayerView::Refresh() {
  std::unordered_set<std::uint64_t> alive;
  for (int i = 0; i < layers_.Count(); ++i) {
    const EditorLayer& layer = layers_.Layer(i);
    alive.insert(layer.id);
    Shown& shown = shown_[layer.id];
    if (shown.item == nullptr) {
      shown.item = new QGraphicsPixmapItem;
      shown.item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
      scene_->addItem(shown.item);
      shown.revision = ~std::uint64_t{0};
    }
    SyncItem(i, shown);
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (alive.count(it->first) == 0) {
      delete it->second.item;
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  const EditorLayer& background = layers_.Layer(0);
  scene_->setSceneRect(0, 0, std::max(background.EffectiveWidth(), 1),
                       std::max(background.EffectiveHeight(), 1));
  UpdateSelection();
  FitIfWanted();
}

void LayerView::SyncItem(int index, Shown& shown) {
  const EditorLayer& layer = layers_.Layer(index);
  const int maskIndex = layers_.MaskOf(index);
  const std::uint64_t maskRevision = maskIndex >= 0 ? layers_.Layer(maskIndex).revision : 0;
  const QSize size(layer.EffectiveWidth(), layer.EffectiveHeight());
  const bool pixelsChanged = shown.revision != layer.revision || shown.maskRevision != maskRevision;
  if (pixelsChanged) {
    shown.revision = layer.revision;
    shown.maskRevision = maskRevision;
    shown.scaledTo = QSize();
    if (maskIndex >= 0) {
      // Masked layers are small previews: the model cuts them at their shown size.
      shown.original = QPixmap::fromImage(ToQImage(layers_.ShownBitmap(index)));
    } else {
      shown.original = QPixmap::fromImage(ToQImage(layer.bitmap));
    }
  }
  if (shown.scaledTo != size) {
    shown.scaledTo = size;
    if (shown.original.isNull() || size.isEmpty() || shown.original.size() == size) {
      shown.item->setPixmap(shown.original);
    } else {
      shown.item->setPixmap(
          shown.original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
  }
  shown.item->setTransform(QTransform());
  PlaceItem(index, shown);
}

void LayerView::PlaceItem(int index, Shown& shown) {
  const EditorLayer& layer = layers_.Layer(index);
  const QPixmap pixmap = shown.item->pixmap();
  const double w = layer.EffectiveWidth(), h = layer.EffectiveHeight();
  QTransform stretch;
  if (!pixmap.isNull() && (pixmap.width() != w || pixmap.height() != h) && w > 0 && h > 0) {
    // During a resize the cached pixmap is stretched; it is redrawn at the new size on release.
    stretch.scale(w / pixmap.width(), h / pixmap.height());
  }
  shown.item->setTransform(stretch);
  shown.item->setPos(layer.left, layer.top);
  shown.item->setTransformOriginPoint(pixmap.isNull() ? QPointF() : QPointF(pixmap.width() / 2.0, pixmap.height() / 2.0));
  shown.item->setRotation(-layer.angle);
  shown.item->setZValue(index);
  shown.item->setVisible(layer.visible && !layer.isMask);
}

QRectF LayerView::LayerBox(int index) const {
  const EditorLayer& layer = layers_.Layer(index);
  return QRectF(layer.left, layer.top, layer.EffectiveWidth(), layer.EffectiveHeight());
}

std::array<QPointF, 8> LayerView::GripCentres(const QRectF& box) {
  const double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
  const double mx = box.center().x(), my = box.center().y();
  return {QPointF(l, t), QPointF(mx, t), QPointF(r, t), QPointF(r, my),
          QPointF(r, b), QPointF(mx, b), QPointF(l, b), QPointF(l, my)};
}

void LayerView::UpdateSelection() {
  for (QGraphicsItem* child : selection_->childItems()) delete child;
  const int current = layers_.CurrentIndex();
  if (!mouseEditing_ || current <= 0) return;
  const QRectF box = LayerBox(current);
  auto* outline = new QGraphicsRectItem(QRectF(0, 0, box.width(), box.height()));
  QPen dashed(Qt::black);
  dashed.setStyle(Qt::DashLine);
  dashed.setCosmetic(true);
  outline->setPen(dashed);
  outline->setPos(box.topLeft());
  outline->setTransformOriginPoint(box.width() / 2, box.height() / 2);
  outline->setRotation(-layers_.Layer(current).angle);
  selection_->addToGroup(outline);
  if (mode_ != Mode::kMoveResize) return;
  QPen gripPen(Qt::black);
  gripPen.setCosmetic(true);
  for (const QPointF& centre : GripCentres(box)) {
    // Teal brush in the clear style: only the black circle shows.
    auto* grip = new QGraphicsEllipseItem(centre.x() - kGripRadius, centre.y() - kGripRadius,
                                          2 * kGripRadius, 2 * kGripRadius);
    grip->setPen(gripPen);
    grip->setBrush(QBrush(QColor(0, 128, 128), Qt::NoBrush));
    selection_->addToGroup(grip);
  }
}

void LayerView::SetMode(Mode mode) {
  if (mode == mode_) return;
  drag_ = Drag::kNone;
  mode_ = mode;
  // The turn stays an angle on the layer in both modes: the layout keeps it.
  Refresh();
}

void LayerView::FitIfWanted() {
  if (fitToWindow_) fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
}

void LayerView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  FitIfWanted();
}

int LayerView::GripAt(QPointF point) const {
  const int current = layers_.CurrentIndex();
  if (current <= 0 || mode_ != Mode::kMoveResize || layers_.Layer(current).angle != 0) return -1;
  const auto centres = GripCentres(LayerBox(current));
  for (int i = 0; i < 8; ++i) {
    const QPointF d = point - centres[i];
    if (d.x() * d.x() + d.y() * d.y() <= (kGripRadius + 1) * (kGripRadius + 1)) return i;
  }
  return -1;
}

void LayerView::ShowHint(const QString& text, QPointF near) {
  hint_->setText(text);
  const QRectF textBox = hint_->boundingRect();
  hintBox_->setRect(0, 0, textBox.width() + 6, textBox.height() + 4);
  hint_->setPos(3, 2);
  hintBox_->setPos(near + QPointF(14, 14));
  hintBox_->show();
}

void LayerView::mousePressEvent(QMouseEvent* event) {
  const QPointF point = mapToScene(event->position().toPoint());
  emit layerMouseDown(event->button(), point, event->globalPosition().toPoint());
  if (!mouseEditing_ || event->button() != Qt::LeftButton) return;
  pressPoint_ = point;
  grip_ = GripAt(point);
  if (grip_ < 0) {
    const int found = layers_.FindLayerAt(point.x(), point.y());
    layers_.SetCurrent(std::max(found, 0));
  }
  dragLayer_ = layers_.CurrentIndex();
  startBox_ = LayerBox(dragLayer_);
  startAngle_ = layers_.Layer(dragLayer_).angle;
  if (dragLayer_ <= 0) {
    drag_ = Drag::kNone;
  } else if (mode_ == Mode::kRotate) {
    drag_ = Drag::kRotate;
  } else {
    drag_ = grip_ >= 0 ? Drag::kResize : Drag::kMove;
  }
  UpdateSelection();
  emit layersChanged();
}

void LayerView::Resize(QPointF point) {
  const Bitmap& bitmap = layers_.Layer(dragLayer_).bitmap;
  const double ratio = bitmap.width() > 0 ? static_cast<double>(bitmap.height()) / bitmap.width()
                                          : startBox_.height() / std::max(startBox_.width(), 1.0);
  const QPointF delta = point - pressPoint_;
  const bool leftSide = grip_ == 0 || grip_ == 6 || grip_ == 7;
  const bool topSide = grip_ <= 2;
  double width;
  if (grip_ == 1 || grip_ == 5) {
    const double height = startBox_.height() + (grip_ == 1 ? -delta.y() : delta.y());
    width = ratio > 0 ? height / ratio : startBox_.width();
  } else {
    width = startBox_.width() + (leftSide ? -delta.x() : delta.x());
  }
  const int w = std::max(1, static_cast<int>(std::lround(width)));
  const int h = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int left = leftSide ? static_cast<int>(std::lround(startBox_.right())) - w
                            : static_cast<int>(startBox_.left());
  const int top = topSide ? static_cast<int>(std::lround(startBox_.bottom())) - h
                          : static_cast<int>(startBox_.top());
  layers_.SetDisplaySize(dragLayer_, w, h);
  layers_.SetPosition(dragLayer_, left, top);
  ShowHint(QString("%1 x %2").arg(w).arg(h), point);
}

void LayerView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::kNone || dragLayer_ >= layers_.Count()) return;
  const QPointF point = mapToScene(event->position().toPoint());
  switch (drag_) {
    case Drag::kMove: {
      const QPointF delta = point - pressPoint_;
      const int left = static_cast<int>(std::lround(startBox_.left() + delta.x()));
      const int top = static_cast<int>(std::lround(startBox_.top() + delta.y()));
      layers_.SetPosition(dragLayer_, left, top);
      const EditorLayer& layer = layers_.Layer(dragLayer_);
      ShowHint(QString("%1, %2  (%3 x %4)")
                   .arg(left).arg(top).arg(layer.EffectiveWidth()).arg(layer.EffectiveHeight()),
               point);
      break;
    }
    case Drag::kResize:
      Resize(point);
      break;
    case Drag::kRotate: {
      const QPointF centre = startBox_.center();
      double angle = startAngle_ + ScreenAngle(centre, point) - ScreenAngle(centre, pressPoint_);
      angle = std::remainder(angle, 360.0);
      layers_.SetAngle(dragLayer_, angle);
      ShowHint(QString::number(angle, 'f', 1) + QChar(0x00B0), point);
      break;
    }
    case Drag::kNone:
      break;
  }
  Shown& shown = shown_[layers_.Layer(dragLayer_).id];
  if (shown.item != nullptr) PlaceItem(dragLayer_, shown);
  UpdateSelection();
}

void LayerView::mouseReleaseEvent(QMouseEvent* event) {
  QGraphicsView::mouseReleaseEvent(event);
  if (drag_ == Drag::kNone) return;
  drag_ = Drag::kNone;
  hintBox_->hide();
  Refresh();
  emit layersChanged();
}

}  // namespace pictaro
