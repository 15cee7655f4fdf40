// What the album benchmarks share: the layout they compose (shadowed 300 x 225 boxes in two
// columns, as a user's first layout would be) and the settings around it.
#pragma once

#include <string>

#include "model/core/file_io.h"
#include "model/settings/reg_config.h"

namespace pictaro::bench {

inline constexpr int kBoxWidth = 300;
inline constexpr int kBoxHeight = 225;
inline constexpr int kBoxGap = 30;

// The layout file as the editor would have left it. Written without fsync: the set-up is not
// part of the job being timed, and a durable write would add the disk's flush latency.
inline void WriteTwoColumnLayout(const std::string& path, int slotCount) {
  std::string ini = "[main]\r\nLayersCount=" + std::to_string(slotCount) +
                    "\r\nOffsetX=20\r\nOffsetY=40\r\n";
  for (int i = 0; i < slotCount; ++i) {
    const int column = i % 2, row = i / 2;
    ini += "[layer" + std::to_string(i) + "]\r\nl=" +
           std::to_string((2 - column) * (kBoxWidth + kBoxGap)) + "\r\nt=" +
           std::to_string(row * (kBoxHeight + kBoxGap)) + "\r\nr=" + std::to_string(kBoxWidth) +
           "\r\nb=" + std::to_string(kBoxHeight) + "\r\nfn=\r\n";
  }
  WriteFileAtomically(path, ini, Durability::kAtomicOnly);
}

// Shadows on, the background left alone, 75 % transparency, the given original wallpaper in the
// given placement code.
inline void ConfigureAlbum(TRegConfig& config, const std::string& originalWallpaper, int tiling) {
  config.SetAddShadow(true);
  config.SetChangeWallpaper(false);
  config.SetTransparency(191);
  config.SetOriginalWp(originalWallpaper);
  config.SetOriginalT(tiling);
  config.SetOriginalTT(0);
}

}  // namespace pictaro::bench
