// The drills built into this program, by name, each with the functions that make it and give
// its values.
#pragma once

#include <vector>

#include "framework/drill_entry.h"

namespace drills {

using DrillEntry = fw::DrillEntry;
const std::vector<DrillEntry>& AllDrills();

}  // namespace drills
