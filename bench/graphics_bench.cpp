// Speed of the graphics kernel's hot paths. A 16-colour frame drawing is 31,680 cells
// of six direct pixel writes (about 190,000 writes) and should take well under 0.5 ms.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"

namespace {

using ccd::Adapter;
using ccd::Graphics;

Graphics started(Adapter adapter) {
  Graphics g(adapter);
  g.initgraph(ccd::driver_detect, 0, "");
  return g;
}

// The 16-colour frame drawing's writes: 165 x 192 cells of 3 x 2 pixels.
void BM_FrameOfDirectWrites(benchmark::State& state) {
  Graphics g = started(Adapter::ega);
  int level = 0;
  for (auto _ : state) {
    for (int a = 164; a >= 0; --a) {
      for (int b = 191; b >= 0; --b) {
        int c = (a + b + level) & 15;
        for (int dy = 1; dy >= 0; --dy) {
          for (int dx = 2; dx >= 0; --dx) g.put_pixel_direct(3 * a + dx, 2 * b + dy, c);
        }
      }
    }
    ++level;
    benchmark::DoNotOptimize(g.pixels());
  }
  state.SetItemsProcessed(state.iterations() * 165 * 192 * 6);
}
BENCHMARK(BM_FrameOfDirectWrites)->Unit(benchmark::kMicrosecond);

// The 256-colour frame drawing: one putpixel per value.
void BM_FrameOfPutpixel(benchmark::State& state) {
  Graphics g = started(Adapter::vga);
  int level = 0;
  for (auto _ : state) {
    for (int a = 164; a >= 0; --a) {
      for (int b = 191; b >= 0; --b) g.putpixel(b, a, 192 + ((a + b + level) & 63));
    }
    ++level;
    benchmark::DoNotOptimize(g.pixels());
  }
  state.SetItemsProcessed(state.iterations() * 165 * 192);
}
BENCHMARK(BM_FrameOfPutpixel)->Unit(benchmark::kMicrosecond);

void BM_GetpixelScan(benchmark::State& state) {
  Graphics g = started(Adapter::ega);
  for (auto _ : state) {
    int sum = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) sum += g.getpixel(x, y);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_GetpixelScan)->Unit(benchmark::kMicrosecond);

// clear_image_area: a filled box over the image area of the 16-colour screen.
void BM_ClearImageArea(benchmark::State& state) {
  Graphics g = started(Adapter::ega);
  g.setfillstyle(1, 0);
  const int box[] = {0, 0, 495, 0, 495, 350, 0, 350, 0, 0};
  for (auto _ : state) {
    g.fillpoly(5, box);
    benchmark::DoNotOptimize(g.pixels());
  }
}
BENCHMARK(BM_ClearImageArea)->Unit(benchmark::kMicrosecond);

// A menu line drawn character by character, as the menu code does.
void BM_MenuLineOfStrokedText(benchmark::State& state) {
  Graphics g = started(Adapter::ega);
  g.settextjustify(0, 2);
  g.settextstyle(2, 0, 5);
  const char line[] = "Make exposure  ";
  for (auto _ : state) {
    for (int i = 0; line[i] != 0; ++i) g.outtextxy(500 + 9 * i, 22, std::string_view(line + i, 1));
    benchmark::DoNotOptimize(g.pixels());
  }
  state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_MenuLineOfStrokedText)->Unit(benchmark::kMicrosecond);

void BM_ConsoleScreenful(benchmark::State& state) {
  Graphics g = started(Adapter::ega);
  const std::string line = "  IMAGE001.CCD      \n";
  for (auto _ : state) {
    for (int i = 0; i < 25; ++i) g.console_write(line);
    benchmark::DoNotOptimize(g.pixels());
  }
}
BENCHMARK(BM_ConsoleScreenful)->Unit(benchmark::kMicrosecond);

}  // namespace
