// The drills built into this program, by name, each with the function that makes it.
#pragma once

#include <memory>
#include <vector>

#include "framework/drill.h"

namespace drills {

using DrillFactory = std::unique_ptr<fw::Drill> (*)(pc98::Machine& m);
struct DrillEntry {
  const char* name;
  DrillFactory make;
};
const std::vector<DrillEntry>& AllDrills();

}  // namespace drills
