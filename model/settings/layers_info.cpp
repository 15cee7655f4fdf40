/*
 * Reads and writes one layout file through an IniFile: section "main" carries the slot count and
 * the album offsets, and each slot has its own "layer<i>" section. Slot builds a LayoutSlot from
 * one section, and both Slots and ReadLayer go through it. WriteSlot writes the box keys through
 * WriteLayer and then adds the angle. Each read or write of several keys opens an IniFile::Batch
 * so that the keys share one file access. Nothing is kept between calls, so every call sees the
 * file as it is at that moment.
 */
#include "model/settings/layers_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pictaro {
namespace {

constexpr char kMain[] = "main";

std::string LayerSection(int index) { return "layer" + std::to_string(index); }

// A decimal number with a point, whatever the locale; anything else is upright.
double ParseAngle(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  // std::from_chars takes no leading blanks or '+', hence the skips; it also ignores the locale,
  // so " +370" parses as 370, which NormalisedAngle turns into 10.
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // Text that does not parse reads as upright, and that includes the empty string of a missing
  // key.
  if (error != std::errc() || stop == begin) return 0;
  return NormalisedAngle(value);
}

// Hundredths of a degree are finer than any mouse turns a slot.
std::string FormatAngle(double degrees) {
  char text[32];
  // The angle is rounded to two decimals and printed in fixed notation, then trailing zeros and a
  // bare point are stripped: 7 becomes "7.00" and then "7", and -9.125 rounds to "-9.13". Adding
  // 0.0 turns a rounded negative zero into a positive one.
  const auto [stop, error] =
      std::to_chars(text, text + sizeof text, std::round(degrees * 100) / 100 + 0.0,
                    std::chars_format::fixed, 2);
  // When the conversion fails the text is empty, and the return below falls back to "0".
  std::string result(text, error == std::errc() ? stop : text);
  while (!result.empty() && result.back() == '0') result.pop_back();
  if (!result.empty() && result.back() == '.') result.pop_back();
  return result.empty() || result == "-0" ? "0" : result;
}

}  // namespace

TLayersInfo::TLayersInfo(std::string path) : ini_(std::move(path)) {}

int TLayersInfo::GetLayersCount() const { return ini_.readInteger(kMain, "LayersCount", 0); }
void TLayersInfo::SetLayersCount(int count) { ini_.writeInteger(kMain, "LayersCount", count); }
int TLayersInfo::GetOffsetX() const { return ini_.readInteger(kMain, "OffsetX", 0); }
int TLayersInfo::GetOffsetY() const { return ini_.readInteger(kMain, "OffsetY", 0); }
void TLayersInfo::SetOffsetX(int value) { ini_.writeInteger(kMain, "OffsetX", value); }
void TLayersInfo::SetOffsetY(int value) { ini_.writeInteger(kMain, "OffsetY", value); }

void TLayersInfo::ReadLayer(int index, TRect& rect, std::string& fn) const {
  // ReadLayer goes through Slot, so it gets the same '\' to '/' change and drops the angle.
  LayoutSlot slot = Slot(index);
  rect = TRect{slot.l, slot.t, slot.r, slot.b};
  fn = std::move(slot.fn);
}

LayoutSlot TLayersInfo::Slot(int index) const {
  IniFile::Batch snapshot(ini_);  // the reads parse the file once
  const std::string section = LayerSection(index);
  LayoutSlot slot;
  slot.l = ini_.readInteger(section, "l", 0);
  slot.t = ini_.readInteger(section, "t", 0);
  slot.r = ini_.readInteger(section, "r", 0);
  slot.b = ini_.readInteger(section, "b", 0);
  slot.fn = ini_.readString(section, "fn", "");
  std::replace(slot.fn.begin(), slot.fn.end(), '\\', '/');  // frame paths written on Windows
  slot.rot = ParseAngle(ini_.readString(section, "rot", ""));
  return slot;
}

std::vector<LayoutSlot> TLayersInfo::Slots() const {
  IniFile::Batch snapshot(ini_);
  std::vector<LayoutSlot> slots;
  // The count and every Slot call run while this outer batch is open, so all of them come from the
  // one read of the file.
  const int count = GetLayersCount();
  for (int i = 0; i < count; ++i) slots.push_back(Slot(i));
  return slots;
}

void TLayersInfo::WriteSlot(int index, const LayoutSlot& slot) {
  IniFile::Batch write(ini_);  // one file write for the keys (joins an open batch)
  WriteLayer(index, TRect{slot.l, slot.t, slot.r, slot.b}, slot.fn);
  const std::string section = LayerSection(index);
  // The angle is normalised before it is written, so 370 is stored as "10". An upright slot writes
  // "rot" only when the key is already there, which replaces an earlier angle with "0" instead of
  // leaving the old one in place. Otherwise an upright slot adds no key.
  const double rot = NormalisedAngle(slot.rot);
  if (rot != 0 || ini_.valueExists(section, "rot")) ini_.writeString(section, "rot", FormatAngle(rot));
  write.commit();
}

void TLayersInfo::WriteLayer(int index, TRect rect, const std::string& fn) {
  IniFile::Batch write(ini_);  // one file write for the five keys (joins an open batch)
  const std::string section = LayerSection(index);
  ini_.writeInteger(section, "l", rect.left);
  ini_.writeInteger(section, "t", rect.top);
  ini_.writeInteger(section, "r", rect.right);
  ini_.writeInteger(section, "b", rect.bottom);
  ini_.writeString(section, "fn", fn);
  write.commit();
}

}  // namespace pictaro
