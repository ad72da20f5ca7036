/*
 * Checks the free functions behind the window back end: window size, picture placement, changed
 * area, and the choice of display from the environment. No test here builds an SdlBackend, so none
 * has to open a window. Each test walks a table of inputs with expected results, and a failed
 * EXPECT prints the case and lets the rest run.
 */
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace pc98::sdl {
namespace {

// The frame comes off the usable area before the 8:5 shape is fitted, and the side that does not
// limit the size is rounded to the nearest dot: 1366x768 less 2x25 leaves 1364x743, and 743 * 8 /
// 5 = 1188.8 gives 1189x743. The last two cases keep the 640x400 minimum even though the window
// then overflows the screen.
TEST(SdlBackendTest, TheWindowOpensAtTheLargestShapeUpTo1280x800ThatFitsWithItsFrame) {
  struct Case {
    int w, h, frame_w, frame_h;
    SDL_Point size;
  };
  // A title bar of 20 to 30 dots is what pushes a 1280x800 window off a 1280x800 screen.
  const Case cases[] = {
      {1920, 1080, 0, 0, {1280, 800}}, {3840, 2160, 10, 40, {1280, 800}},
      {1280, 800, 0, 0, {1280, 800}},  {1282, 825, 2, 25, {1280, 800}},
      {1280, 800, 2, 25, {1240, 775}}, {1366, 768, 0, 0, {1229, 768}},
      {1366, 768, 2, 25, {1189, 743}}, {1280, 1024, 2, 25, {1278, 799}},
      {1024, 768, 0, 0, {1024, 640}},  {800, 600, 0, 0, {800, 500}},
      {640, 400, 2, 25, {640, 400}},   {600, 300, 0, 0, {640, 400}},
  };
  for (const Case& c : cases) {
    const SDL_Point got = WindowSizeFor(c.w, c.h, c.frame_w, c.frame_h);
    EXPECT_TRUE(got.x == c.size.x && got.y == c.size.y)
        << c.w << "x" << c.h << " less a frame of " << c.frame_w << "x" << c.frame_h << " gave "
        << got.x << "x" << got.y;
  }
}

TEST(SdlBackendTest, ThePictureFillsTheWindowInItsShapeCentred) {
  struct Case {
    int w, h;
    SDL_Rect to;
  };
  // The space left over is halved and rounded down: 1000x2000 fits 1000x625, and (2000 - 625) / 2
  // gives 687. 1281x801 keeps the exact factor 2, one dot short of filling. In 600x300 the 640x400
  // minimum is still centred, so its origin is negative.
  const Case cases[] = {
      {1280, 800, {0, 0, 1280, 800}},    {1920, 1080, {96, 0, 1728, 1080}},
      {1920, 1200, {0, 0, 1920, 1200}},  {1366, 768, {68, 0, 1229, 768}},
      {1300, 700, {90, 0, 1120, 700}},   {1188, 743, {0, 0, 1188, 743}},
      {640, 400, {0, 0, 640, 400}},      {1300, 800, {10, 0, 1280, 800}},
      {1281, 801, {0, 0, 1280, 800}},    {641, 401, {0, 0, 640, 400}},
      {1000, 2000, {0, 687, 1000, 625}}, {600, 300, {-20, -50, 640, 400}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = PictureRect(c.w, c.h);
    EXPECT_TRUE(SDL_RectEquals(&got, &c.to))
        << c.w << "x" << c.h << " gave " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

TEST(SdlBackendTest, OnlyThePartOfThePictureThatChangedIsCopiedAgain) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // pixels (x, y)
    std::optional<SDL_Rect> rect;
  };
  // The three points span x 3 to 30 and y 5 to 20 with both ends included, hence 28x16 at (3, 5).
  const Case cases[] = {
      {{}, std::nullopt},
      {{{0, 0}}, SDL_Rect{0, 0, 1, 1}},
      {{{639, 399}}, SDL_Rect{639, 399, 1, 1}},
      {{{10, 5}, {3, 20}, {30, 7}}, SDL_Rect{3, 5, 28, 16}},
      {{{0, 0}, {639, 399}}, SDL_Rect{0, 0, 640, 400}},
  };
  for (const Case& c : cases) {
    Picture before, after;
    for (auto [x, y] : c.changed) after.rgb[y * Picture::kWidth + x] = 0xFFFFFF;
    const auto got = ChangedRect(before, after);
    // ASSERT leaves the test on a mismatch, because the comparison below dereferences c.rect
    // whenever got holds a value.
    ASSERT_EQ(got.has_value(), c.rect.has_value()) << c.changed.size() << " pixels";
    if (got) {
      EXPECT_TRUE(SDL_RectEquals(&*got, &*c.rect))
          << got->x << "," << got->y << " " << got->w << "x" << got->h;
    }
  }
}

TEST(SdlBackendTest, OnlyTheDisplaysTheEnvironmentNamesAreTried) {
  struct Case {
    const char *x11, *wayland, *drivers;
  };
  // Never the off-screen or dummy drivers, which show the student nothing.
  const Case cases[] = {{":0", nullptr, "x11"},
                        {nullptr, "wayland-0", "wayland"},
                        {":1", "wayland-0", "x11,wayland"},
                        {"", "", ""},
                        {nullptr, nullptr, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(VideoDriversFor(c.x11, c.wayland), c.drivers)
        << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
}

TEST(SdlBackendTest, AWaylandSocketByARelativeNameNeedsTheRuntimeFolder) {
  struct Case {
    const char *wayland, *runtime_dir;
    bool usable;
  };
  // A name with a leading slash needs no runtime folder, and an empty folder counts as none.
  const Case cases[] = {{"wayland-0", "/run/user/1000", true},
                        {"wayland-0", nullptr, false},
                        {"wayland-0", "", false},
                        {"/run/wl/wayland-0", nullptr, true},
                        {"", "/run/user/1000", false},
                        {nullptr, "/run/user/1000", false}};
  for (const Case& c : cases) {
    const char* got = UsableWaylandDisplay(c.wayland, c.runtime_dir);
    EXPECT_EQ(got != nullptr, c.usable)
        << (c.wayland ? c.wayland : "-") << " " << (c.runtime_dir ? c.runtime_dir : "-");
    if (got) {
      EXPECT_STREQ(got, c.wayland);
    }
  }
}

}  // namespace
}  // namespace pc98::sdl
