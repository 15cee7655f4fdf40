// The picture file layer: full decode of a 24-megapixel photo, the nearest-neighbour sample of it
// that the album uses, and the two files written at every change (mark.png, Pictaro.bmp).
// Peak memory of one path: run it alone under /usr/bin/time -v with --benchmark_filter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "model/core/bitmap.h"
#include "model/core/file_io.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"

namespace {

// 6000 x 4000 at quality 90: a plasma with added noise, so that the file holds the fine detail
// (about 8 MB) of a real photo rather than smooth gradients.
const std::string& Photo24Mp() {
  static const std::string path = [] {
    const std::string file = "/tmp/pictaro-bench-24mp-q90.jpg";
    if (!pictaro::FileExists(file)) {
      const std::string command =
          "convert -size 1500x1000 -seed 1 plasma:fractal -resize 6000x4000 -attenuate 0.3 "
          "+noise Gaussian -quality 90 " + file + ".part && mv " + file + ".part " + file;
      if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + file);
    }
    return file;
  }();
  return path;
}

pictaro::Bitmap FullHd(bool alpha) {
  pictaro::Bitmap bitmap(1920, 1080);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      // Smooth gradients with a little noise, like a photo album over a wallpaper.
      const std::uint32_t noise = ((x * 2654435761u) ^ (y * 40503u)) & 0x070707u;
      const std::uint32_t gradient = static_cast<std::uint32_t>((x / 8) | ((y / 5) << 8) |
                                                                (((x + y) / 12) << 16));
      bitmap.setPixel(x, y, (gradient + noise) & 0xFFFFFFu);
    }
  }
  if (alpha) {
    bitmap.ensureAlpha();
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        bitmap.alphaRow(y)[x] = (x / 300 + y / 200) % 3 == 0 ? 0 : 255;
      }
    }
  }
  return bitmap;
}

void BM_LoadJpegFull24Mp(benchmark::State& state) {
  const std::string& path = Photo24Mp();
  for (auto _ : state) {
    pictaro::Bitmap bitmap;
    pictaro::LoadJpeg(path, bitmap);
    benchmark::DoNotOptimize(bitmap.data());
  }
}
BENCHMARK(BM_LoadJpegFull24Mp)->Unit(benchmark::kMillisecond);

void BM_LoadJpegNearest24MpTo300x225(benchmark::State& state) {
  const std::string& path = Photo24Mp();
  for (auto _ : state) {
    pictaro::Bitmap bitmap;
    pictaro::LoadJpegNearest(path, 300, 225, bitmap);
    benchmark::DoNotOptimize(bitmap.data());
  }
}
BENCHMARK(BM_LoadJpegNearest24MpTo300x225)->Unit(benchmark::kMillisecond);

void BM_SavePngRgba1920x1080(benchmark::State& state) {
  const pictaro::Bitmap bitmap = FullHd(true);
  const std::string path = "/tmp/pictaro-bench-mark.png";
  for (auto _ : state) pictaro::SavePng(path, bitmap);
}
BENCHMARK(BM_SavePngRgba1920x1080)->Unit(benchmark::kMillisecond);

void BM_SaveBmp24_1920x1080(benchmark::State& state) {
  const pictaro::Bitmap bitmap = FullHd(false);
  const std::string path = "/tmp/pictaro-bench-Pictaro.bmp";
  for (auto _ : state) pictaro::SaveBmp24(path, bitmap);
}
BENCHMARK(BM_SaveBmp24_1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
