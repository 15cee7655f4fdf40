// Opening a very large layout in Tessaly, for editor_open_10k.sh.
//
//   editor_open_driver write-layout ALBUMS_FOLDER COUNT same|distinct
//       writes "Albums.ini" and layout 1 with COUNT slots through the project's own writers.
//       The slots cover a 1920 x 1080 screen in 100 columns, overlapping like a crowded album,
//       framed by the shipped frames in turn (every eleventh without frame), every ninth turned.
//       "same": four box sizes, so many slots look alike; "distinct": nearly every slot has a box
//       of its own.
//   editor_open_driver open PROGRAM_FOLDER
//       Tessaly's main window for the user's settings (XDG_CONFIG_HOME), shown at the screen's
//       size as a maximised window is, until its view has painted the layout once; then closed
//       the ordinary way, which saves the layout. Prints, from the start of main():
//         loaded_ms   the window built and the layout loaded
//         shown_ms    the first paint of the view done
//         hwm_shown_mb  the peak resident memory at that moment (VmHWM)
//         edit_ms     one edit on the open layout: a slot selected, moved by an arrow key (one
//                     command), the move undone, each followed by the repaint it asks for
//         close_ms    closing, saving included
//         hwm_mb      the peak resident memory of the whole run
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "bench/paint_counter.h"
#include "editor/editor_setup.h"
#include "editor/error_report.h"
#include "editor/frm_main.h"
#include "editor/layer_view.h"
#include "model/core/file_io.h"
#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

const char* const kFrames[] = {
    "Frames/Classic/oak.png",   "Frames/Modern/polaroid.png", "Frames/Soft/oval.png",
    "Frames/Classic/metal.png", "Frames/Mats/navy.png",       "Frames/Modern/rounded.png",
    "Frames/Soft/vignette.png", "Frames/Classic/walnut.png",  "Frames/Mats/cream.png",
    "Frames/Modern/corners.png", ""};

constexpr int kScreenWidth = 1920;
constexpr int kColumns = 100;

void WriteLayout(const std::string& albums, int count, bool distinct) {
  WriteFileAtomically(albums + "Albums.ini",
                      "[main]\nCurrentAlbumId=1\nLastId=1\n[1]\nName=Crowded\n");
  TLayersInfo layout(albums + "1.ini");
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(count);
  static constexpr int kSizes[][2] = {{160, 120}, {200, 150}, {120, 160}, {240, 180}};
  for (int k = 0; k < count; ++k) {
    const int width = distinct ? 100 + k % 97 : kSizes[k % 4][0];
    const int height = distinct ? 75 + k % 89 : kSizes[k % 4][1];
    const int left = (k % kColumns) * 18;
    const int top = (k / kColumns % 100) * 10;
    LayoutSlot slot;
    slot.l = kScreenWidth - left;
    slot.t = top;
    slot.r = width;
    slot.b = height;
    slot.fn = kFrames[k % std::size(kFrames)];
    slot.rot = k % 9 == 4 ? (k % 7) * 10 - 30 : 0;
    layout.WriteSlot(k, slot);
  }
  layout.SetOffsetX(0);
  layout.SetOffsetY(0);
  save.commit();
}

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

int Open(int argc, char** argv, const std::string& programFolder) {
  QElapsedTimer clock;
  clock.start();
  ReportingApplication app(argc, argv, kEditorErrorReport);
  EditorSetup setup = EditorSetup::ForCurrentProcess();
  setup.programFolder = programFolder;
  setup.arguments = {"1"};
  TFrmMain window(std::move(setup));
  const double loaded = clock.nsecsElapsed() / 1e6;
  const int slotCount = window.View().Layers().Count() - 1;
  PaintCounter paints;
  window.View().viewport()->installEventFilter(&paints);
  window.setGeometry(QGuiApplication::primaryScreen()->geometry());
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (paints.count == 0 && waited.elapsed() < 600000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  const double shown = clock.nsecsElapsed() / 1e6;
  const double hwmShown = PeakResidentMb();
  window.View().viewport()->removeEventFilter(&paints);
  if (paints.count == 0) throw std::runtime_error("the view never painted");
  const double editStart = clock.nsecsElapsed() / 1e6;
  LayerModel& model = window.View().Model();
  const int slot = model.Layers().Count() / 2;
  const std::int32_t left = model.Layers().Layer(slot).left;
  model.Select(slot);
  QApplication::processEvents();
  SlotGeometry moved = SlotGeometry::Of(model.Layers().Layer(slot));
  moved.left += 1;
  model.SetGeometry(slot, moved);
  QApplication::processEvents();
  model.Undo();
  QApplication::processEvents();
  const double edited = clock.nsecsElapsed() / 1e6;
  if (model.Layers().Layer(slot).left != left) throw std::runtime_error("undo did not move back");
  const double closeStart = clock.nsecsElapsed() / 1e6;
  window.close();
  const double closed = clock.nsecsElapsed() / 1e6;
  std::printf("slots %d  screen %dx%d  dpr %.2f\n", slotCount,
              QGuiApplication::primaryScreen()->size().width(),
              QGuiApplication::primaryScreen()->size().height(), window.devicePixelRatioF());
  std::printf(
      "loaded_ms %.0f  shown_ms %.0f  hwm_shown_mb %.0f  edit_ms %.0f  close_ms %.0f  hwm_mb %.0f\n",
      loaded, shown, hwmShown, edited - editStart, closed - closeStart, PeakResidentMb());
  return 0;
}

}  // namespace
}  // namespace pictaro

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write-layout" && argc == 5) {
      pictaro::WriteLayout(argv[2], std::stoi(argv[3]), std::string(argv[4]) == "distinct");
      return 0;
    }
    if (command == "open" && argc == 3) return pictaro::Open(argc, argv, argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "editor_open_driver: " << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: editor_open_driver write-layout ALBUMS COUNT same|distinct\n"
               "       editor_open_driver open PROGRAM_FOLDER\n";
  return 2;
}
