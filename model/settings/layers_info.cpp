#include "model/settings/layers_info.h"

#include <algorithm>

namespace pictaro {
namespace {

constexpr char kMain[] = "main";

std::string LayerSection(int index) { return "layer" + std::to_string(index); }

}  // namespace

TLayersInfo::TLayersInfo(std::string path) : ini_(std::move(path)) {}

int TLayersInfo::GetLayersCount() const { return ini_.readInteger(kMain, "LayersCount", 0); }
void TLayersInfo::SetLayersCount(int count) { ini_.writeInteger(kMain, "LayersCount", count); }
int TLayersInfo::GetOffsetX() const { return ini_.readInteger(kMain, "OffsetX", 0); }
int TLayersInfo::GetOffsetY() const { return ini_.readInteger(kMain, "OffsetY", 0); }
void TLayersInfo::SetOffsetX(int value) { ini_.writeInteger(kMain, "OffsetX", value); }
void TLayersInfo::SetOffsetY(int value) { ini_.writeInteger(kMain, "OffsetY", value); }

void TLayersInfo::ReadLayer(int index, TRect& rect, std::string& fn) const {
  IniFile::Batch snapshot(ini_);  // the five reads parse the file once
  const std::string section = LayerSection(index);
  rect.left = ini_.readInteger(section, "l", 0);
  rect.top = ini_.readInteger(section, "t", 0);
  rect.right = ini_.readInteger(section, "r", 0);
  rect.bottom = ini_.readInteger(section, "b", 0);
  fn = ini_.readString(section, "fn", "");
  std::replace(fn.begin(), fn.end(), '\\', '/');  // frame paths written on Windows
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
