#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/crop.h"
#include "model/imaging/layer.h"
#include "model/imaging/stack_layers.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

constexpr std::uint32_t kBackground = 0xFF0000;

// What stacking must equal: the layers merged pairwise from the bottom.
TQVMLayer MergePairwise(const std::vector<TQVMLayer>& layers) {
  if (layers.empty()) return TQVMLayer();
  TQVMLayer album = layers.front();
  for (std::size_t i = 1; i < layers.size(); ++i) {
    Bitmap merged;
    album.Merge(layers[i], nullptr, merged, kBackground, true);
    album.Bitmap = std::move(merged);
    album.Left = std::min(album.Left, layers[i].Left);
    album.Top = std::min(album.Top, layers[i].Top);
    album.Transparency = 255;
  }
  return album;
}

// Small layers of every kind Merge reads: colour with and without alpha, grey, 1-bit, empty,
// capped by Transparency, at positions on both sides of the origin, overlapping and apart.
TQVMLayer RandomLayer(std::mt19937& random) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const int formatPick = pick(0, 9);
  const PixelFormat format = formatPick == 0   ? PixelFormat::kGrey8
                             : formatPick == 1 ? PixelFormat::kMono1
                                               : PixelFormat::kColour24;
  const int w = pick(0, 9) == 0 ? 0 : pick(1, 12);
  const int h = w == 0 ? 0 : pick(1, 12);
  TQVMLayer layer;
  layer.Bitmap = Bitmap(w, h, format);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = layer.Bitmap.row(y);
    for (std::size_t i = 0; i < RowBytes(w, format); ++i) row[i] = static_cast<std::uint8_t>(random());
  }
  if (pick(0, 2) > 0 && w > 0) {
    layer.Bitmap.ensureAlpha();
    const int kind = pick(0, 2);  // mostly opaque, mostly clear, or anything
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int a = kind == 0 ? (pick(0, 4) ? 255 : pick(0, 255))
                      : kind == 1 ? (pick(0, 4) ? 0 : pick(0, 255))
                                  : pick(0, 255);
        layer.Bitmap.alphaRow(y)[x] = static_cast<std::uint8_t>(a);
      }
    }
  }
  layer.Left = pick(-15, 15);
  layer.Top = pick(-15, 15);
  layer.Transparency = pick(0, 3) == 0 ? pick(-5, 300) : 255;
  return layer;
}

TEST(StackLayers, EqualsMergingPairwiseFromTheBottom) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    std::vector<TQVMLayer> layers(std::uniform_int_distribution<int>(0, 7)(random));
    for (TQVMLayer& layer : layers) layer = RandomLayer(random);
    const TQVMLayer expected = MergePairwise(layers);
    const TQVMLayer stacked = StackLayers(layers, kBackground);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(layers.size()) +
                 " layers");
    ASSERT_EQ(stacked.Left, expected.Left);
    ASSERT_EQ(stacked.Top, expected.Top);
    ASSERT_TRUE(SameImage(expected.Bitmap, stacked.Bitmap));
  }
}

// What laying a layer over an opaque picture must equal: Merge over the picture as a layer at
// the origin, cut back to the picture.
Bitmap MergeAndCut(const Bitmap& picture, const TQVMLayer& layer) {
  TQVMLayer base;
  base.Bitmap = picture;
  Bitmap merged;
  base.Merge(layer, nullptr, merged, kBackground, true);
  const int x = layer.Left < 0 ? -layer.Left : 0;
  const int y = layer.Top < 0 ? -layer.Top : 0;
  Crop(merged, x, y, x + picture.width() - 1, y + picture.height() - 1);
  merged.removeAlpha();
  return merged;
}

TEST(LayOverOpaque, EqualsMergingOverThePictureAndCuttingBack) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    Bitmap picture(std::uniform_int_distribution<int>(1, 12)(random),
                   std::uniform_int_distribution<int>(1, 12)(random));
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        picture.setPixel(x, y, static_cast<std::uint32_t>(random()) & 0xFFFFFF);
      }
    }
    TQVMLayer layer = RandomLayer(random);
    if (layer.Width() == 0) continue;  // Merge would still grow the picture to reach it
    const Bitmap expected = MergeAndCut(picture, layer);
    LayOverOpaque(picture, layer);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(SameImage(expected, picture));
  }
}

TEST(StackLayers, FarApartLayersCostTheirOwnPixelsAndTooLargeIsRefused) {
  // Two single pixels 60 000 apart in both directions: 3.6 gigapixels, more than a picture holds.
  std::vector<TQVMLayer> apart(2);
  apart[0].Bitmap = Solid(1, 1, 0x0000FF, 255);
  apart[1].Bitmap = Solid(1, 1, 0x00FF00, 255);
  apart[1].Left = 60000;
  apart[1].Top = 60000;
  EXPECT_THROW(StackLayers(apart, kBackground), Error);

  // 200 opaque slots along a 4000 x 4000 diagonal: the corners hold the first and last slot.
  std::vector<TQVMLayer> diagonal(200);
  for (int i = 0; i < 200; ++i) {
    diagonal[i].Bitmap = Solid(20, 20, static_cast<std::uint32_t>(i), 255);
    diagonal[i].Left = i * 20 - 1000;
    diagonal[i].Top = i * 20;
  }
  const TQVMLayer album = StackLayers(diagonal, kBackground);
  EXPECT_EQ(album.Left, -1000);
  EXPECT_EQ(album.Width(), 4000);
  EXPECT_EQ(album.Height(), 4000);
  EXPECT_EQ(album.Bitmap.pixel(0, 0), 0u);
  EXPECT_EQ(album.Bitmap.pixel(3999, 3999), 199u);
  EXPECT_EQ(album.Bitmap.pixel(3999, 0), kBackground);
  EXPECT_EQ(album.Bitmap.alphaRow(0)[3999], 0);
}

}  // namespace
}  // namespace pictaro
