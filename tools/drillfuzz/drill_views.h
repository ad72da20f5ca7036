// Each drill's view for the fuzzer: where its screens show what the checks read and how its
// right answers are worked out, built from the drill's own values and places. A view is one
// file, tools/drillfuzz/NAME_view.cpp, that defines it with FUZZ_DEFINE_VIEW(NAME, ...); the
// build finds the files and lists their views by drill name (AllViews).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/drill_entry.h"
#include "fuzz_run.h"
#include "qtydrill/qtydrill.h"
#include "screen_reader.h"

namespace fuzz {

// A drill the build found no view of; the message names the drill and the file to add.
class NoView : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The view of a drill, its screen places taken from the drill's own values and places.
DrillView ViewFor(const fw::DrillEntry& drill);

// A view as the build lists it: the drill's name and the function making its view.
struct ViewEntry {
  const char* drill;
  DrillView (*make)(const fw::DrillValues& values);
};
const std::vector<ViewEntry>& AllViews();

// What every view shares, from the drill's values: the score, the message row, the points, the
// quit question and the new-problem prompt.
DrillView CommonView(const fw::DrillValues& values);
// A screen of numbered problems: the problem's heading ("第N問 ...") at the values' heading
// place, under the key guide.
void NumberedProblems(DrillView& v, const fw::DrillValues& values);
// The right answer that `solve` works out, on a problem screen only (the view's signature
// set); nothing elsewhere.
void AnswerOnProblemScreens(DrillView& v, std::function<RightAnswer(const pc98::Machine&)> solve);
// The key names of the key guide of `values` at their places: all of them shown, the key
// guide is on the screen.
std::vector<FixedText> KeyGuideNames(const fw::DrillValues& values);
bool AllShown(const pc98::Machine& m, const std::vector<FixedText>& texts);

// qtydrill's view for a qtydrill that shows its problem at `places`.
DrillView QtyViewAt(const fw::DrillValues& values, const qtydrill::QtyPlaces& places);

// coefdrill's solver: the lowest coefficients (each 1-9, the smallest sum) that balance `left`
// against `right`, each substance given as its atoms per element; empty when there are none.
using Atoms = std::vector<std::pair<std::string, int>>;
std::vector<int> Balance(const std::vector<Atoms>& left, const std::vector<Atoms>& right);

}  // namespace fuzz

// Declares fuzz::views::View_NAME, the view of drill NAME.
#define FUZZ_DECLARE_VIEW(NAME)                         \
  namespace fuzz::views {                               \
  DrillView View_##NAME(const fw::DrillValues& values); \
  }

// Defines it for drill NAME as FUNCTION(values): each NAME_view.cpp ends with this line. The
// view list the build makes from the files' names declares it with FUZZ_DECLARE_VIEW, so a
// file whose line names another drill fails to link instead of going unused.
#define FUZZ_DEFINE_VIEW(NAME, FUNCTION)                                    \
  FUZZ_DECLARE_VIEW(NAME)                                                   \
  fuzz::DrillView fuzz::views::View_##NAME(const fw::DrillValues& values) { \
    return FUNCTION(values);                                                \
  }
