/*
 * Keeps the undo history of a LayerStack as commands that store the state before and after them: a
 * Placement for geometry, whole EditorLayer copies for adds, deletes and layer edits, and the
 * current index both ways. Each command method reads the before state, changes layers_, reads the
 * after state and hands the command to Record, which drops the redo tail, appends, trims to
 * kHistoryDepth and announces. Apply replays a command either way for Undo and Redo. A gesture
 * writes previews straight into the stack and is recorded only at EndGesture, from the placement
 * BeginGesture saved.
 */
#include "editor/layers/layer_model.h"

#include <stdexcept>
#include <utility>

namespace pictaro {

// Uses the effective size, so a display size of 0 reads as the bitmap's own size; Placement::Of
// below keeps the raw fields so undo restores a 0 exactly.
SlotGeometry SlotGeometry::Of(const EditorLayer& layer) {
  return {layer.left, layer.top, layer.EffectiveWidth(), layer.EffectiveHeight(), layer.angle};
}

LayerModel::Placement LayerModel::Placement::Of(const EditorLayer& layer) {
  return {layer.left, layer.top, layer.displayWidth, layer.displayHeight, layer.angle};
}

void LayerModel::Reset() {
  history_.clear();
  done_ = 0;
  gestureLayer_ = -1;
  Announce(Kind::kReset, -1);
}

void LayerModel::Announce(Kind kind, int index) {
  const Change change{kind, index};
  for (const Listener& listener : listeners_) listener(change);
}

void LayerModel::Select(int index) {
  // Out of range: nothing changes and nothing is announced.
  if (index < 0 || index >= layers_.Count()) return;
  layers_.SetCurrent(index);
  Announce(Kind::kSelect, index);
}

void LayerModel::Record(Command command) {
  // Drops what could be redone: with 5 commands and done_ at 3, the last two go before the push.
  history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(done_), history_.end());
  history_.push_back(std::move(command));
  // Past the depth the oldest command goes; everything left counts as done.
  if (history_.size() > kHistoryDepth) history_.erase(history_.begin());
  done_ = history_.size();
  // A reorder is announced at `to`, where the moved layer now lies.
  Announce(history_.back().kind, history_.back().kind == Kind::kOrder ? history_.back().to
                                                                       : history_.back().index);
}

void LayerModel::AddSlot(const std::function<void(LayerStack&)>& add) {
  const int before = layers_.Count();
  Command command{Kind::kAdd};
  command.currentBefore = layers_.CurrentIndex();
  // Records only when `add` changed the count, taking the last layer as the added one; it runs
  // once on either path, since `command` is moved away.
  const auto record = [&] {
    if (layers_.Count() == before) return;
    command.index = layers_.Count() - 1;
    command.layerAfter = layers_.Layer(command.index);
    command.currentAfter = layers_.CurrentIndex();
    Record(std::move(command));
  };
  try {
    add(layers_);
  } catch (...) {
    record();  // the blank layer stays, and can be taken back
    throw;
  }
  record();
}

void LayerModel::DeleteSlot(int index) {
  // Index 0, the background, is never deleted here.
  if (index <= 0 || index >= layers_.Count()) return;
  Command command{Kind::kDelete, index};
  command.currentBefore = layers_.CurrentIndex();
  command.layerBefore = layers_.TakeLayer(index);
  command.currentAfter = layers_.CurrentIndex();
  Record(std::move(command));
}

// The display size is written only when the effective size changes, so a layer shown at its
// bitmap's size keeps 0 when the geometry matches it.
void LayerModel::SetLayerGeometry(int index, const SlotGeometry& geometry) {
  layers_.SetPosition(index, geometry.left, geometry.top);
  const EditorLayer& layer = layers_.Layer(index);
  if (geometry.width != layer.EffectiveWidth() || geometry.height != layer.EffectiveHeight()) {
    layers_.SetDisplaySize(index, geometry.width, geometry.height);
  }
  layers_.SetAngle(index, geometry.angle);
}

void LayerModel::SetPlacement(int index, const Placement& placement) {
  layers_.SetPosition(index, placement.left, placement.top);
  layers_.SetDisplaySize(index, placement.displayWidth, placement.displayHeight);
  layers_.SetAngle(index, placement.angle);
}

void LayerModel::SetGeometry(int index, const SlotGeometry& geometry) {
  if (index <= 0 || index >= layers_.Count()) return;
  Command command{Kind::kGeometry, index};
  command.currentBefore = command.currentAfter = layers_.CurrentIndex();
  command.placementBefore = Placement::Of(layers_.Layer(index));
  SetLayerGeometry(index, geometry);
  command.placementAfter = Placement::Of(layers_.Layer(index));
  // A geometry that changes no field records and announces nothing.
  if (command.placementAfter == command.placementBefore) return;
  Record(std::move(command));
}

void LayerModel::ChangeLayer(int index, Kind kind, const std::function<void(LayerStack&)>& edit) {
  if (index <= 0 || index >= layers_.Count()) return;
  Command command{kind, index};
  command.currentBefore = layers_.CurrentIndex();
  command.layerBefore = layers_.Layer(index);
  edit(layers_);
  command.layerAfter = layers_.Layer(index);
  command.currentAfter = layers_.CurrentIndex();
  Record(std::move(command));
}

void LayerModel::MoveInOrder(int from, int to) {
  const int count = layers_.Count();
  if (from <= 0 || from >= count || to <= 0 || to >= count || from == to) return;
  Command command{Kind::kOrder, from};
  command.to = to;
  command.currentBefore = layers_.CurrentIndex();
  layers_.MoveLayer(from, to);
  command.currentAfter = layers_.CurrentIndex();
  Record(std::move(command));
}

void LayerModel::BeginGesture(int index) {
  if (index <= 0 || index >= layers_.Count()) return;
  gestureLayer_ = index;
  gestureStart_ = Placement::Of(layers_.Layer(index));
}

void LayerModel::PreviewGeometry(const SlotGeometry& geometry) {
  if (gestureLayer_ < 0) return;
  SetLayerGeometry(gestureLayer_, geometry);
}

void LayerModel::EndGesture() {
  if (gestureLayer_ < 0) return;
  const int index = gestureLayer_;
  // Cleared before Record, so listeners see InGesture() false.
  gestureLayer_ = -1;
  Command command{Kind::kGeometry, index};
  command.currentBefore = command.currentAfter = layers_.CurrentIndex();
  command.placementBefore = gestureStart_;
  command.placementAfter = Placement::Of(layers_.Layer(index));
  // A gesture that ended where it began still announces, as a selection, without entering the
  // history.
  if (command.placementAfter == command.placementBefore) {
    Announce(Kind::kSelect, layers_.CurrentIndex());
    return;
  }
  Record(std::move(command));
}

void LayerModel::Apply(const Command& command, bool forward) {
  switch (command.kind) {
    case Kind::kAdd:
      if (forward) {
        layers_.PutLayer(command.index, *command.layerAfter);
      } else {
        layers_.TakeLayer(command.index);
      }
      break;
    case Kind::kDelete:
      if (forward) {
        layers_.TakeLayer(command.index);
      } else {
        layers_.PutLayer(command.index, *command.layerBefore);
      }
      break;
    case Kind::kGeometry:
      // Placements rather than SlotGeometry, so the display fields come back exactly as they were.
      SetPlacement(command.index, forward ? command.placementAfter : command.placementBefore);
      break;
    case Kind::kFrame:
    case Kind::kPhoto:
      layers_.ReplaceLayer(command.index, forward ? *command.layerAfter : *command.layerBefore);
      break;
    case Kind::kOrder:
      if (forward) {
        layers_.MoveLayer(command.index, command.to);
      } else {
        // Backwards, the move runs from `to` back to `index`.
        layers_.MoveLayer(command.to, command.index);
      }
      break;
    case Kind::kSelect:
    case Kind::kReset:
      break;
  }
  // The recorded current index overrides whatever PutLayer, TakeLayer or MoveLayer made current.
  layers_.SetCurrent(forward ? command.currentAfter : command.currentBefore);
}

void LayerModel::Undo() {
  if (InGesture()) EndGesture();  // the drag in progress is what goes back
  if (!CanUndo()) return;
  // done_ drops first: with done_ at 3, the command at 2 goes back. Undo announces `index`, where
  // a reordered layer lies again.
  const Command& command = history_[--done_];
  Apply(command, false);
  Announce(command.kind, command.index);
}

void LayerModel::Redo() {
  if (InGesture()) EndGesture();
  if (!CanRedo()) return;
  const Command& command = history_[done_++];
  Apply(command, true);
  Announce(command.kind, command.kind == Kind::kOrder ? command.to : command.index);
}

}  // namespace pictaro
