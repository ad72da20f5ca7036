#include "platform/sdl/beeper.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace pc98::sdl {
namespace {

// Sets an environment variable for one case and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// SDL is told which audio driver to use, so that the case is the same on a machine with a
// sound card as on one without: neither way of having no device may print or make a sound.
TEST(BeeperTest, WithoutASoundDeviceTheBeepIsSilentAndPrintsNothing) {
  const struct {
    const char* what;
    const char* driver;
  } cases[] = {
      {"no audio driver starts", "no-such-driver"},
      // The disk driver writes the sound to a file: one that cannot be made is no device.
      {"a driver starts but opens no device", "disk"},
  };
  // A file in a folder that is surely missing: a fixed path such as /nonexistent may exist (it
  // is the home of system accounts, and a program run as one of them can make it).
  const testing_support::ScratchDir scratch("beeper_test");
  const std::string no_file_path = (scratch / "missing" / "beep.raw").string();
  const ScopedEnv no_file("SDL_DISKAUDIOFILE", no_file_path.c_str());
  for (const auto& c : cases) {
    const ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    testing::internal::CaptureStderr();
    {
      Beeper beeper;
      beeper.Beep();
      beeper.Beep();
      EXPECT_FALSE(beeper.has_device()) << c.what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
  }
}

}  // namespace
}  // namespace pc98::sdl
