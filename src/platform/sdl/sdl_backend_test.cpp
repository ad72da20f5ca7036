/*
 * Checks the backend's plain functions against tables of expected results, for a picture of 640 by
 * 400 pixels: scale, placement in the window, the area to copy again and the driver list. No test
 * constructs a backend.
 */
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace pc98::sdl {
namespace {

TEST(SdlBackendTest, ScaleIsTwoOrTheLargestWholeFactorThatFits) {
  struct Case {
    int w, h, scale;
  };
  // At 3840x2160 a factor of 5 would fit (3200x2000), yet 2 is expected, so 2 is the cap. 600x300
  // cannot hold even 640x400 and still gives 1, not 0.
  const Case cases[] = {{1920, 1080, 2}, {3840, 2160, 2}, {1280, 800, 2}, {1366, 738, 1},
                        {1024, 768, 1},  {800, 600, 1},   {600, 300, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(SdlBackendTest, ThePictureFitsTheWindowAtAWholeFactorCentred) {
  struct Case {
    int w, h;
    SDL_Rect to;
  };
  // Offsets are half the space left over: 1920 - 1280 = 640 gives 320. A window smaller than the
  // picture gets negative offsets, which crop it evenly.
  const Case cases[] = {
      {1280, 800, {0, 0, 1280, 800}},   {1920, 1080, {320, 140, 1280, 800}},
      {1920, 1200, {0, 0, 1920, 1200}}, {1366, 768, {363, 184, 640, 400}},
      {640, 400, {0, 0, 640, 400}},     {1300, 801, {10, 0, 1280, 800}},
      {600, 300, {-20, -50, 640, 400}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = PictureRect(c.w, c.h);
    EXPECT_TRUE(got.x == c.to.x && got.y == c.to.y && got.w == c.to.w && got.h == c.to.h)
        << c.w << "x" << c.h << " gave " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

TEST(SdlBackendTest, OnlyThePartOfThePictureThatChangedIsCopiedAgain) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // pixels (x, y)
    std::optional<SDL_Rect> rect;
  };
  // Both ends count: x from 3 to 30 and y from 5 to 20 make one box of 28 by 16.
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
    // This must be an assert, because c.rect is dereferenced below and has a value only when both
    // sides agree.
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
  // An empty variable counts like an unset one.
  for (const Case& c : cases)
    EXPECT_EQ(VideoDriversFor(c.x11, c.wayland), c.drivers)
        << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
}

}  // namespace
}  // namespace pc98::sdl
