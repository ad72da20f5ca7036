// The drills built into this program, by name, each with the function that makes it.
#pragma once

#include <vector>

#include "framework/drill_entry.h"

namespace drills {

using DrillEntry = fw::DrillEntry;
const std::vector<DrillEntry>& AllDrills();

}  // namespace drills
