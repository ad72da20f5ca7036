// Mean time to compose one picture of a busy screen: every text cell in use (double-byte
// characters, half glyphs, reversed and blinking bands) over a graphics plane full of figures.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/render/picture.h"
#include "runtime/sjis.h"
#include "support/null_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void FillScreen(pc98::Machine& m) {
  m.SetConsoleRows(20);
  for (int i = 0; i < 40; ++i) {
    m.BoxFill(i * 16, i * 5, i * 16 + 60, i * 5 + 30, i % 8);
    m.Box(i * 12, 0, 639 - i * 12, 199 - i * 4, 7 - i % 8);
    m.Line(0, i * 5, 639, 199 - i * 5, (i + 3) % 8, i % 2 ? 0xF0F0 : 0xFFFF);
  }
  const std::string kanji = rt::Sjis("化学反応式の係数を求めよ。物質量ｍｏｌ");
  const std::string half = rt::HalfGlyph('1') + rt::HalfGlyph('2') + rt::HalfGlyph('A');
  for (int row = 0; row < 20; ++row) {
    m.Locate(0, row);
    m.Color(row % 8);
    m.Print(row % 2 ? kanji + half + "H2O+O2" + kanji : "ABCDEFGHIJ0123456789" + kanji);
    m.PaintAttr(row, (row * 7) % 60, 20, static_cast<uint8_t>((row % 8) << 5 | 0x05));
    m.PaintAttr(row, (row * 11) % 70, 8, static_cast<uint8_t>(((row + 3) % 8) << 5 | 0x07));
  }
}

}  // namespace

int main() {
  const auto load_start = Clock::now();
  const pc98::Font font = pc98::Font::Load();
  std::printf("font load: %.1f ms\n", MicrosSince(load_start) / 1000);

  testing_support::NullBackend backend;
  pc98::Machine m(backend, &font);
  FillScreen(m);

  pc98::Picture picture;
  pc98::Compose(m, font, true, picture);  // the first picture looks up every glyph once
  constexpr int kFrames = 1000;
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) pc98::Compose(m, font, i % 4 != 0, picture);
  std::printf("compose: %.1f us per picture (mean of %d, busy screen)\n",
              MicrosSince(start) / kFrames, kFrames);
  return 0;
}
