// The right answer of the problem on a drill's screen, worked out from what the screen shows,
// as the keys that type it and what their grading must show; no keys when the screen gives
// no problem this can solve.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace fuzz {

// The text colours the answers and the checks read on the screen.
inline constexpr uint8_t kGreenText = pc98::attr::ForColor(pc98::color::kGreen);  // graded right
inline constexpr uint8_t kYellowText = pc98::attr::ForColor(pc98::color::kYellow);

// Cells `col`.. `col + cols - 1` of `row` as one Shift-JIS text.
std::string CellsText(const pc98::Machine& m, int col, int row, int cols);

// The keys that answer the problem on the screen rightly, and what their last key grades.
struct RightAnswer {
  struct Field {
    int col = 0, row = 0, cols = 0;  // the cells of its text
  };
  std::vector<pc98::KeyStroke> keys;  // empty: no answer is known
  // When the last key grades what the keys before it typed: the answers it must take as
  // right (fields, formulas, or the one equation) and the fields that must then show their
  // text in green.
  int graded = 0;
  std::vector<Field> fields;
};

// coefdrill: the equation's formulas (yellow, on rows 7, 8 and 10) balanced with the lowest
// coefficients 1-9; the keys leave for the help screen and come back (the cursor is then on
// cell 1), type one digit per cell and ESC.
RightAnswer CoefAnswer(const pc98::Machine& m);

// formdrill: the formula of every field not yet right, built by the drill's cross rule from the
// compound named beside it; from the field under the red cursor box, each is cleared (DEL),
// typed and left with ↓ (which visits the ten fields in turn), then ESC.
RightAnswer FormAnswer(const pc98::Machine& m);

// qtydrill: the amount of reaction found from the given cell (black on yellow) and the equation
// on row 5, every other cell worked out by the drill's one-decimal rule; ESC first (grading puts
// the cursor on the first open field), then each open field that the grading will not take as
// right typed in turn, each followed by → unless it filled its field, then ESC; RETURN alone
// once every field is right (the new-problem prompt).
RightAnswer QtyAnswer(const pc98::Machine& m);

// moledrill: the amount found from the given field(s) (yellow) and the substance's molar mass,
// the fields' texts from the drill's own arithmetic, typed as for qtydrill.
RightAnswer MoleAnswer(const pc98::Machine& m);

// The lowest coefficients (each 1-9, the smallest sum) that balance `left` against `right`,
// each substance given as its atoms per element; empty when there are none.
using Atoms = std::vector<std::pair<std::string, int>>;
std::vector<int> Balance(const std::vector<Atoms>& left, const std::vector<Atoms>& right);

}  // namespace fuzz
