// The right answer of the problem on a drill's screen, as the keys that type it and what their
// grading must show, and the typing that the two numeric drills share. Each drill's own
// solver, which works the answer out from what its screen shows, is in its view
// (<drill>_view.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"

namespace fuzz {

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

// One answer field of a numeric drill as the screen shows it.
struct NumericField {
  int col = 0, row = 0, cols = 0;
  bool given = false;
  std::string right;       // the accepted text to type
  int limit = 5;           // characters that fill the field (and move the cursor on)
  std::string also_right;  // another text the grading accepts (empty: none)
};

// The keys that answer the open fields of a numeric drill in the order the cursor visits them:
// ROLL UP first while the calculator has the keys, ESC (grading puts the cursor on the first
// open field), each open field that this grading will not take as right typed and left with →
// unless the entry filled it, ESC, which grades the fields typed; RETURN alone once every field
// is right.
RightAnswer TypeOpenFields(const pc98::Machine& m, const std::vector<NumericField>& fields);

}  // namespace fuzz
