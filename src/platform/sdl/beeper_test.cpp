/*
 * Two beeps on a machine without /dev/snd must open no device and write nothing to stderr; a
 * machine that has one skips the test.
 */
#include "platform/sdl/beeper.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pc98::sdl {
namespace {

TEST(BeeperTest, WithoutASoundDeviceTheBeepIsSilentAndPrintsNothing) {
  if (access("/dev/snd", F_OK) == 0) GTEST_SKIP() << "this machine has a sound device";
  testing::internal::CaptureStderr();
  {
    Beeper beeper;
    beeper.Beep();
    beeper.Beep();
    EXPECT_FALSE(beeper.has_device());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace pc98::sdl
