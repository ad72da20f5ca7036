#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pc98::sdl
