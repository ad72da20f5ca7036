// A back end that does nothing: a machine for unit tests that drive it by hand.
#pragma once

#include "platform/machine.h"

namespace testing_support {

class NullBackend : public pc98::Backend {
 public:
  void Pump(pc98::Machine&, pc98::Wait) override {}
  void PauseStep(pc98::Machine&) override { ++pause_steps; }
  pc98::TimeOfDay Now() override { return now; }
  bool RunProgram(const std::string& path) override {
    started = path;
    return true;
  }
  long pause_steps = 0;
  pc98::TimeOfDay now{12, 0, 0};
  std::string started;
};

}  // namespace testing_support
