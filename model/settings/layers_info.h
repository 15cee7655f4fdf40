#pragma once
// TLayersInfo: one layout file ("<id>.ini" in the albums folder). Section "main" holds
// "LayersCount", "OffsetX" and "OffsetY"; slot i lives in section "layer<i>" as "l" (distance from
// the screen's right edge to the slot's left edge), "t" (top), "r" (width), "b" (height) and "fn"
// (frame image relative to the program folder, "/" separated; "\" written elsewhere reads as
// "/"), and "rot" for a turned slot (degrees counter-clockwise, a decimal number; written only for
// a turned slot, so readers that do not know it see the upright box). Missing keys and files read
// as 0 and "". Nothing is cached. Slot(i) hands slot i out as a LayoutSlot, which knows where it
// lies on a screen.
//
// Saving a layout is ~5 key writes per slot. Do it inside BeginSave() so that the whole save is
// one durable atomic write and other readers never see half a layout:
//
//   TLayersInfo info(path);
//   IniFile::Batch save = info.BeginSave();
//   info.SetLayersCount(n); info.SetOffsetX(ox); info.SetOffsetY(oy);
//   for (...) info.WriteLayer(i, rect, fn);
//   save.commit();  // throws FileError "Unable to write to <path>: <reason>"
//
// Outside a batch every Set/Write is written (durably) at once, and every read reads the file
// (ReadLayer once for its five keys). BeginRead() makes a loop of ReadLayer calls one file read.
#include <string>
#include <vector>

#include "model/core/rect.h"
#include "model/settings/layout_slot.h"
#include "model/settings/ini_file.h"

namespace pictaro {

class TLayersInfo {
 public:
  // `path`: full path of the layout file. Touches no file.
  explicit TLayersInfo(std::string path);

  const std::string& path() const { return ini_.path(); }

  int GetLayersCount() const;
  void SetLayersCount(int count);
  int GetOffsetX() const;
  int GetOffsetY() const;
  void SetOffsetX(int value);
  void SetOffsetY(int value);
  // rect receives l, t, r, b (right and bottom are width and height); fn the frame path.
  void ReadLayer(int index, TRect& rect, std::string& fn) const;
  // The setters and WriteLayer throw FileError "Unable to write to <path>: <reason>" outside a
  // batch.
  void WriteLayer(int index, TRect rect, const std::string& fn);

  // Slot `index` with its angle (one file read).
  LayoutSlot Slot(int index) const;
  // Writes "l", "t", "r", "b", "fn" and, for a turned slot or over an earlier "rot", "rot".
  void WriteSlot(int index, const LayoutSlot& slot);
  // Every slot from 0 to GetLayersCount() - 1, read from one read of the file.
  std::vector<LayoutSlot> Slots() const;

  // Starts a batch on the underlying file (see above).
  [[nodiscard]] IniFile::Batch BeginSave() { return IniFile::Batch(ini_); }
  // The same batch for a run of reads (never committed): every read while it lives comes from
  // one read of the file, and all of them see the same version of the layout.
  [[nodiscard]] IniFile::Batch BeginRead() const { return IniFile::Batch(ini_); }

 private:
  mutable IniFile ini_;  // mutable: ReadLayer opens a read-only batch
};

}  // namespace pictaro
