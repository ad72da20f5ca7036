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
  const Case cases[] = {{1920, 1080, 2}, {3840, 2160, 2}, {1280, 800, 2}, {1366, 738, 1},
                        {1024, 768, 1},  {800, 600, 1},   {600, 300, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(SdlBackendTest, TheWindowAndItsFrameFitTheUsableArea) {
  struct Case {
    int w, h, frame_w, frame_h, scale;
  };
  // A title bar of 20 to 30 dots is what pushes a 1280x800 window off a 1280x800 screen.
  const Case cases[] = {{1280, 800, 2, 25, 1},  {1280, 800, 0, 0, 2},    {1920, 1080, 2, 25, 2},
                        {1282, 825, 2, 25, 2},  {1282, 824, 2, 25, 1},   {1281, 825, 2, 25, 1},
                        {1366, 768, 10, 40, 1}, {3840, 2160, 10, 40, 2}, {640, 400, 2, 25, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaleFor(c.w, c.h, c.frame_w, c.frame_h), c.scale)
        << c.w << "x" << c.h << " less a frame of " << c.frame_w << "x" << c.frame_h;
}

TEST(SdlBackendTest, ThePictureFitsTheWindowAtAWholeFactorCentred) {
  struct Case {
    int w, h;
    SDL_Rect to;
  };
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
