#pragma once
// LayerModel: the layout being edited, as a LayerStack whose every change is a command that can be
// undone and redone. A command changes the layers and then announces one Change to the
// listeners (the view redraws, the window re-evaluates its commands); undo and redo announce
// the command they take back or do again.
//
// A mouse gesture is one command however many moves it makes: BeginGesture remembers the
// layer's geometry, PreviewGeometry moves the layer without recording, and EndGesture records
// the whole gesture (nothing when it ended where it began).
//
// Loading a layout and the Add Frame dialog's preview work on the stack directly (Stack()); the
// history starts empty at Reset().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/layers/layer_stack.h"

namespace pictaro {

// Where a slot's layer lies and how large and how turned it is shown.
struct SlotGeometry {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;  // the effective size
  std::int32_t height = 0;
  double angle = 0;

  static SlotGeometry Of(const EditorLayer& layer);
  friend bool operator==(const SlotGeometry&, const SlotGeometry&) = default;
};

class LayerModel {
 public:
  enum class Kind { kAdd, kDelete, kGeometry, kFrame, kPhoto, kOrder, kSelect, kReset };
  struct Change {
    Kind kind;
    int index;  // the layer the change concerns (after the change), -1 for kReset
  };
  using Listener = std::function<void(const Change&)>;

  // How many commands undo reaches back.
  static constexpr std::size_t kHistoryDepth = 200;

  LayerModel() = default;
  LayerModel(const LayerModel&) = delete;
  LayerModel& operator=(const LayerModel&) = delete;

  const LayerStack& Layers() const { return layers_; }
  // The stack itself, for loading and previews; call Reset() after changing it this way.
  LayerStack& Stack() { return layers_; }
  // Forgets the history and announces kReset.
  void Reset();

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // Selection is not an edit: it is announced (kSelect) but not recorded.
  void Select(int index);

  // ---- commands (each ignored, unrecorded, when it would change nothing) ----
  // `add` appends one layer to the stack (it may throw; a layer it appended before throwing is
  // still recorded as added, and the error goes on to the caller).
  void AddSlot(const std::function<void(LayerStack&)>& add);
  void DeleteSlot(int index);
  // Move, resize and turn.
  void SetGeometry(int index, const SlotGeometry& geometry);
  // `edit` changes layer `index` in place (its picture, name or size): a new frame (kFrame) or a
  // new picture (kPhoto).
  void ChangeLayer(int index, Kind kind, const std::function<void(LayerStack&)>& edit);
  // Moves a slot to another place in the order (1..Count() - 1; the background stays at 0).
  void MoveInOrder(int from, int to);

  // ---- gestures ----
  void BeginGesture(int index);
  void PreviewGeometry(const SlotGeometry& geometry);
  void EndGesture();
  bool InGesture() const { return gestureLayer_ >= 0; }

  // ---- history ----
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < history_.size(); }
  void Undo();
  void Redo();

 private:
  // A layer's geometry fields exactly as they are (a display size of 0 stays 0).
  struct Placement {
    std::int32_t left = 0, top = 0, displayWidth = 0, displayHeight = 0;
    double angle = 0;
    static Placement Of(const EditorLayer& layer);
    friend bool operator==(const Placement&, const Placement&) = default;
  };
  struct Command {
    explicit Command(Kind what, int at = 0) : kind(what), index(at) {}
    Kind kind;
    int index = 0;
    int to = 0;  // kOrder
    Placement placementBefore, placementAfter;
    std::optional<EditorLayer> layerBefore, layerAfter;
    int currentBefore = 0, currentAfter = 0;
  };

  void Record(Command command);
  void Apply(const Command& command, bool forward);
  void SetLayerGeometry(int index, const SlotGeometry& geometry);
  void SetPlacement(int index, const Placement& placement);
  void Announce(Kind kind, int index);

  LayerStack layers_;
  std::vector<Command> history_;
  std::size_t done_ = 0;  // history_[0, done_) is done; the rest can be redone
  std::vector<Listener> listeners_;
  int gestureLayer_ = -1;
  Placement gestureStart_;
};

}  // namespace pictaro
