// Dragging a slot in Tessaly: 50 framed slots over a 1920 x 1080 background, in the editor's own
// main window sized like that screen, on Qt's offscreen platform. One frame is one mouse move on
// the view's viewport (the slot follows the pointer) and the paint it leads to. A frame has to
// stay within 16.7 ms for the drag to keep up with 60 frames per second; the view keeps every
// layer's pixmap, scaled to the size it is shown at, so a move only places an item again.
// Every other slot is shown smaller than it was rendered, as after a resize, so cached scaled
// pixmaps are among those drawn.
//
//   BM_DragFrame/whole_viewport  the move, then the whole viewport repainted: the bound, as if
//                                every frame exposed the full 1920 x 1080 picture
//   BM_DragFrame/as_updated      the move, then what the view itself asks to repaint (the area
//                                the slot, its grips and the hint leave and reach)
//   BM_FirstDragFrame            the first move of a drag in a freshly opened editor, whole
//                                viewport repainted; "first_ms" is the first one in the process
//
// A line per result compares it with the 16.7 ms budget. The budget lines need the console
// output; for JSON use --benchmark_out=FILE --benchmark_out_format=json.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/paint_counter.h"
#include "editor/editor_setup.h"
#include "editor/error_report.h"
#include "editor/frm_main.h"
#include "editor/layer_view.h"
#include "model/core/file_io.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr double kFrameBudgetMs = 1000.0 / 60;

// 10 columns by 5 rows, overlapping like a full album: each slot lies partly under the ones to its
// right and below.
constexpr int kSlots = 50;
constexpr int kColumns = 10;
constexpr int kMargin = 20;
constexpr int kStepX = 160;
constexpr int kStepY = 205;
constexpr int kSlotWidth = 300;
constexpr int kSlotHeight = 225;
// Rendered at this size and shown at kSlotWidth x kSlotHeight (odd slots).
constexpr int kRenderedWidth = 400;
constexpr int kRenderedHeight = 300;
// Mid-screen, shown scaled, with later slots over its right and bottom edges.
constexpr int kDraggedSlot = 25;

const char* const kFrames[] = {
    "Frames/Classic/oak.png",   "Frames/Modern/polaroid.png", "Frames/Soft/oval.png",
    "Frames/Classic/metal.png", "Frames/Mats/navy.png",       "Frames/Modern/rounded.png",
    "Frames/Soft/vignette.png", "Frames/Classic/walnut.png",  "Frames/Mats/cream.png",
    "Frames/Modern/corners.png"};

const std::string kShippedData = std::string(PICTARO_SOURCE_DIR) + "/data/app/";

bool ShownScaled(int slot) { return slot % 2 == 1; }

QPoint SlotTopLeft(int slot) {
  return {kMargin + kStepX * (slot % kColumns), kMargin + kStepY * (slot / kColumns)};
}

// What Tessaly finds on this machine: settings naming an albums folder and the shipped dawn
// wallpaper as the user's desktop picture, and the 50-slot layout as the current one. The
// program folder is the shipped data, only read.
class DragWorld {
 public:
  DragWorld() {
    char pattern[] = "/tmp/pictaro-drag-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    folder_ = std::string(pattern) + "/";
    std::filesystem::create_directories(Albums());
    TRegConfig config = OpenConfig();
    config.WriteString("AlbumsPath", Albums());
    config.SetOriginalWp(kShippedData + "Wallpaper/dawn.jpg");
    WriteFileAtomically(Albums() + "Albums.ini",
                        "[main]\nCurrentAlbumId=1\nLastId=1\n[1]\nName=Drag\n");
  }
  ~DragWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  DragWorld(const DragWorld&) = delete;
  DragWorld& operator=(const DragWorld&) = delete;

  // Written before every editor opens: closing one writes back the sizes it showed, which would
  // leave no slot shown scaled in the next.
  void WriteLayout() const {
    TLayersInfo layout(Albums() + "1.ini");
    IniFile::Batch save = layout.BeginSave();
    layout.SetLayersCount(kSlots);
    for (int k = 0; k < kSlots; ++k) {
      const QPoint at = SlotTopLeft(k);
      const bool scaled = ShownScaled(k);
      layout.WriteLayer(k,
                        TRect{kScreenWidth - at.x(), at.y(), scaled ? kRenderedWidth : kSlotWidth,
                              scaled ? kRenderedHeight : kSlotHeight},
                        kFrames[k % std::size(kFrames)]);
    }
    save.commit();
  }

  EditorSetup Setup() const {
    EditorSetup setup;
    setup.programFolder = kShippedData;
    setup.arguments = {"1"};
    setup.screen = {kScreenWidth, kScreenHeight};
    setup.desktopColour = 0x303030;
    setup.openConfig = [this] { return std::make_unique<TRegConfig>(OpenConfig()); };
    setup.postToCorvana = [](const PortMessage&) { return false; };
    return setup;
  }

 private:
  std::string Albums() const { return folder_ + "albums/"; }
  TRegConfig OpenConfig() const {
    return TRegConfig(std::make_shared<RegistryFile>(folder_ + "registry.reg"), nullptr);
  }

  std::string folder_;
};

DragWorld& World() {
  static DragWorld world;
  return world;
}

// The editor opened on the layout: Tessaly's main window, its odd slots resized to 300 x 225 as
// a resize gesture leaves them, shown at the screen's size and painted once.
class OpenEditor {
 public:
  OpenEditor() {
    World().WriteLayout();
    window_.emplace(World().Setup());
    LayerView& view = window_->View();
    LayerStack& layers = view.Layers();
    if (layers.Count() != kSlots + 1 || layers.Layer(0).EffectiveWidth() != kScreenWidth ||
        layers.Layer(0).EffectiveHeight() != kScreenHeight) {
      throw std::runtime_error("the layout did not load: " + std::to_string(layers.Count()) +
                               " layers");
    }
    if (layers.Layer(kDraggedSlot + 1).bitmap.width() != kRenderedWidth) {
      throw std::runtime_error("the dragged slot was not rendered at " +
                               std::to_string(kRenderedWidth) + " pixels wide");
    }
    for (int k = 0; k < kSlots; ++k) {
      if (ShownScaled(k)) layers.SetDisplaySize(k + 1, kSlotWidth, kSlotHeight);
    }
    view.Refresh();
    window_->resize(kScreenWidth, kScreenHeight);
    window_->show();
    QElapsedTimer waited;
    waited.start();
    while (!window_->windowHandle()->isExposed() && waited.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    if (!window_->windowHandle()->isExposed()) throw std::runtime_error("the window never showed");
    view.viewport()->installEventFilter(&paints_);
  }
  ~OpenEditor() {
    if (window_) window_->View().viewport()->removeEventFilter(&paints_);
  }

  LayerView& View() { return window_->View(); }
  QWidget* Viewport() { return window_->View().viewport(); }
  int Paints() const { return paints_.count; }
  // A copy of what the window shows: the raster backing store the paints go to.
  QImage Shown() {
    const auto* image = dynamic_cast<const QImage*>(window_->backingStore()->paintDevice());
    return image != nullptr ? image->copy() : QImage();
  }
  const EditorLayer& Dragged() { return View().Layers().Layer(kDraggedSlot + 1); }

  // Where the drag starts: the middle of the dragged slot, in viewport coordinates.
  QPoint PressPoint() {
    const EditorLayer& slot = Dragged();
    return View().mapFromScene(QPointF(slot.left + slot.EffectiveWidth() / 2.0,
                                       slot.top + slot.EffectiveHeight() / 2.0));
  }

  // The left button goes down on the dragged slot; throws when it picks another layer.
  void Press(QPoint at) {
    start_ = QPoint(Dragged().left, Dragged().top);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    if (View().Layers().CurrentIndex() != kDraggedSlot + 1) {
      throw std::runtime_error("the press picked layer " +
                               std::to_string(View().Layers().CurrentIndex()));
    }
  }
  void Move(QPoint to) { Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
  // Ends the drag (one command in the undo history) and undoes it, which puts the slot back
  // where the drag found it.
  void Release(QPoint at) {
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    View().Model().Undo();
    if (Dragged().left != start_.x() || Dragged().top != start_.y()) {
      throw std::runtime_error("undo did not put the dragged slot back");
    }
    QApplication::processEvents();
  }

 private:
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(Viewport()->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &event);
  }

  std::optional<TFrmMain> window_;
  PaintCounter paints_;
  QPoint start_;
};

// The pointer sweeps 40 pixels right and 20 down and back, 2 x 1 pixels a frame, never resting:
// every frame moves the slot and the slot stays on screen however long the run.
QPoint DragPoint(QPoint press, std::int64_t frame) {
  const int phase = static_cast<int>(frame % 40);
  const int step = phase < 20 ? phase + 1 : 39 - phase;
  return press + QPoint(2 * step, step);
}

struct Viewed {
  QSize viewport;
  bool scrollBars = false;
};
Viewed g_viewed;

OpenEditor& WarmEditor() {
  static OpenEditor* editor = [] {
    auto* opened = new OpenEditor;
    g_viewed = {opened->Viewport()->size(),
                opened->View().horizontalScrollBar()->isVisible() ||
                    opened->View().verticalScrollBar()->isVisible()};
    return opened;
  }();
  return *editor;
}

enum class Repaint { kWholeViewport, kAsUpdated };

// Paints what one frame needs; false when no paint reached the viewport.
bool PaintFrame(OpenEditor& editor, Repaint repaint) {
  const int before = editor.Paints();
  if (repaint == Repaint::kWholeViewport) {
    editor.Viewport()->repaint();
  } else {
    // The scene's queued change notes, the viewport update they make and the paint it asks for.
    QApplication::sendPostedEvents();
  }
  return editor.Paints() > before;
}

void BM_DragFrame(benchmark::State& state, Repaint repaint) {
  OpenEditor& editor = WarmEditor();
  const QPoint press = editor.PressPoint();
  editor.Press(press);
  // The drag under way: the hint and the grips have been drawn once. The second frame must
  // change what the window shows, or the paints below would draw nothing of the drag.
  editor.Move(DragPoint(press, 0));
  PaintFrame(editor, Repaint::kWholeViewport);
  const QImage before = editor.Shown();
  editor.Move(DragPoint(press, 1));
  PaintFrame(editor, Repaint::kWholeViewport);
  if (before.isNull() || editor.Shown() == before) {
    state.SkipWithError("the window's pixels did not change with the drag");
  }
  std::int64_t frame = 2;
  int left = editor.Dragged().left;
  for (auto _ : state) {
    editor.Move(DragPoint(press, frame++));
    const bool painted = PaintFrame(editor, repaint);
    if (!painted || editor.Dragged().left == left) {
      state.SkipWithError(painted ? "the slot did not move" : "the viewport was not painted");
      break;
    }
    left = editor.Dragged().left;
  }
  editor.Release(DragPoint(press, frame - 1));
}

std::optional<double> g_firstFrameInProcessMs;

void BM_FirstDragFrame(benchmark::State& state) {
  for (auto _ : state) {
    OpenEditor editor;
    const QPoint press = editor.PressPoint();
    editor.Press(press);
    const int left = editor.Dragged().left;
    const auto start = std::chrono::steady_clock::now();
    editor.Move(DragPoint(press, 0));
    const bool painted = PaintFrame(editor, Repaint::kWholeViewport);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!painted || editor.Dragged().left == left) {
      state.SkipWithError(painted ? "the slot did not move" : "the viewport was not painted");
      break;
    }
    state.SetIterationTime(took.count());
    if (!g_firstFrameInProcessMs) g_firstFrameInProcessMs = took.count() * 1e3;
    editor.Release(DragPoint(press, 0));
  }
  if (g_firstFrameInProcessMs) state.counters["first_ms"] = *g_firstFrameInProcessMs;
}

// Process-cold first: the first frame of the process is one of its iterations.
BENCHMARK(BM_FirstDragFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragFrame, whole_viewport, Repaint::kWholeViewport)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_DragFrame, as_updated, Repaint::kAsUpdated)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console table, then one line per result against the frame budget.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  BudgetReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the mean and the median speak for them.
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" &&
          run.aggregate_name != "median") {
        continue;
      }
      const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
      // Manual time is the frame alone; the CPU time then includes opening the editor.
      const bool frameOnly = run.run_name.time_type == "manual_time";
      lines_.push_back({run.benchmark_name(), run.GetAdjustedRealTime() / perSecond * 1e3,
                        frameOnly ? std::optional<double>()
                                  : std::optional(run.GetAdjustedCPUTime() / perSecond * 1e3)});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\n";
    if (g_viewed.viewport.isValid()) {
      out << "Window " << kScreenWidth << " x " << kScreenHeight << ", viewport "
          << g_viewed.viewport.width() << " x " << g_viewed.viewport.height()
          << (g_viewed.scrollBars ? " (with scroll bars)" : "") << ", " << kSlots
          << " slots over a " << kScreenWidth << " x " << kScreenHeight << " background\n";
    }
    out << std::fixed << std::setprecision(2);
    for (const Line& line : lines_) {
      const bool within = line.realMs <= kFrameBudgetMs;
      out << line.name << ": " << line.realMs << " ms per frame";
      if (line.cpuMs) out << " (" << *line.cpuMs << " ms CPU)";
      out << ", " << (within ? "within" : "OVER") << " the " << std::setprecision(1) << kFrameBudgetMs
          << " ms budget of 60 frames per second (" << std::setprecision(0)
          << line.realMs / kFrameBudgetMs * 100 << " % of it)" << std::setprecision(2) << "\n";
    }
    if (g_firstFrameInProcessMs) {
      out << "first drag frame of the process: " << *g_firstFrameInProcessMs << " ms, "
          << (*g_firstFrameInProcessMs <= kFrameBudgetMs ? "within" : "OVER") << " the budget\n";
    }
  }

 private:
  struct Line {
    std::string name;
    double realMs;
    std::optional<double> cpuMs;
  };
  std::vector<Line> lines_;
};

}  // namespace
}  // namespace pictaro

int main(int argc, char** argv) {
  // Headless unless told otherwise; a failing step reports on stderr instead of waiting for OK.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("PICTARO_TEST_NO_MODAL", "1", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pictaro::ReportingApplication app(argc, argv, pictaro::kEditorErrorReport);
  app.setApplicationName("Tessaly");
  pictaro::BudgetReporter reporter;
  try {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "editor_drag_bench: %s\n", error.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
