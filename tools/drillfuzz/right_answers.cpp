/*
 * Reads each field's cells through CellsText and Shows and appends the strokes to one list, so the
 * order of `fields` is the typing order. The machine is only read here; no key reaches it.
 */
#include "right_answers.h"

#include "calculator/calculator.h"
#include "framework/numeric_drill.h"
#include "runtime/sjis.h"
#include "screen_reader.h"

namespace fuzz {

RightAnswer TypeOpenFields(const pc98::Machine& m, const std::vector<NumericField>& fields) {
  namespace key = pc98::key;
  static const std::string kCalculatorRuns = rt::Sjis(calc::kInUseText);
  RightAnswer answer;
  std::vector<pc98::KeyStroke>& keys = answer.keys;
  if (CellsText(m, calc::kInUseCol, calc::kInUseRow, rt::DisplayWidth(kCalculatorRuns)) ==
      kCalculatorRuns)
    keys.push_back({key::kRollUp, false});
  keys.push_back({key::kEsc, false});
  bool all_right = true;
  for (const NumericField& f : fields) {
    if (f.given || Shows(m, f.col, f.row, f.cols, kGreenText)) continue;
    // Cleared before the match test: a right but ungraded entry needs no typing, yet still needs
    // the closing ESC.
    all_right = false;
    const std::string shown = Ascii(CellsText(m, f.col, f.row, f.cols));
    if (fw::EntryMatches(shown, f.right) ||
        (!f.also_right.empty() && fw::EntryMatches(shown, f.also_right)))
      continue;
    for (char ch : f.right) {
      const auto stroke = pc98::StrokeFor(ch);
      if (!stroke) return {};
      keys.push_back(*stroke);
    }
    // With a limit of 5, "12.5" needs the →, while "112.5" has already moved the cursor on.
    if (static_cast<int>(f.right.size()) < f.limit) keys.push_back({key::kRight, false});
    answer.fields.push_back({f.col, f.row, f.cols});
  }
  if (all_right) return {{{key::kReturn, false}}, 0, {}};
  keys.push_back({key::kEsc, false});
  answer.graded = static_cast<int>(answer.fields.size());
  return answer;
}

}  // namespace fuzz
