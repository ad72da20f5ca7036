// What a drill gives the rest of the system, declared here once for every drill: the function
// that makes it on a machine and the function that gives its values (DrillValues: where it
// shows its score and messages, their texts, its points) without making it. Each drill folder
// src/NAME defines both with FW_DEFINE_DRILL; the programs and the drill list declare them
// with FW_DECLARE_DRILL, so a drill whose definitions do not match fails to build rather
// than to link. The places of a drill's own screens (its fields, the rows it reads from) are
// the values and free functions its headers put beside its class; tools that read its screen
// include those.
#pragma once

#include <memory>

#include "framework/drill.h"
#include "platform/machine.h"

namespace fw {

// A drill as the drill list holds it.
struct DrillEntry {
  const char* name;
  std::unique_ptr<Drill> (*make)(pc98::Machine& m);
  const DrillValues& (*values)() = nullptr;  // none: a stand-in that only runs
};

}  // namespace fw

// Declares drills::MakeDrill_NAME and drills::Values_NAME.
#define FW_DECLARE_DRILL(NAME)                                   \
  namespace drills {                                             \
  std::unique_ptr<fw::Drill> MakeDrill_##NAME(pc98::Machine& m); \
  const fw::DrillValues& Values_##NAME();                        \
  }

// Defines them for drill NAME: CLASS made on the machine, and VALUES(), a function giving the
// values CLASS hands the framework.
#define FW_DEFINE_DRILL(NAME, CLASS, VALUES)                              \
  FW_DECLARE_DRILL(NAME)                                                  \
  std::unique_ptr<fw::Drill> drills::MakeDrill_##NAME(pc98::Machine& m) { \
    return std::make_unique<CLASS>(m);                                    \
  }                                                                       \
  const fw::DrillValues& drills::Values_##NAME() { return VALUES(); }
