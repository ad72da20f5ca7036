// coefdrill's view: numbered problems, each equation balanced from its formulas; a right
// answer shows the drill's message (the fields stay as they are).
#include <map>
#include <string>

#include "coefdrill/equation_problem.h"
#include "coefdrill/formula_parser.h"
#include "drill_views.h"

namespace fuzz {

namespace {

using pc98::Machine;
using pc98::TextCell;

constexpr size_t kMostSubstances = 7;  // 9^7 trials at the most

}  // namespace

std::vector<int> Balance(const std::vector<Atoms>& left, const std::vector<Atoms>& right) {
  const size_t n = left.size() + right.size();
  if (left.empty() || right.empty() || n > kMostSubstances) return {};
  std::map<std::string, std::vector<int>> per_element;  // signed atoms per substance
  for (size_t i = 0; i < n; ++i) {
    const bool is_left = i < left.size();
    const Atoms& atoms = is_left ? left[i] : right[i - left.size()];
    for (const auto& [element, count] : atoms) {
      auto& row = per_element[element];
      row.resize(n, 0);
      row[i] += is_left ? count : -count;
    }
  }
  std::vector<int> c(n, 1), best;
  int best_sum = 0;
  for (;;) {
    bool balanced = true;
    for (const auto& [element, row] : per_element) {
      long sum = 0;
      for (size_t i = 0; i < n; ++i) sum += static_cast<long>(row[i]) * c[i];
      if (sum != 0) {
        balanced = false;
        break;
      }
    }
    int s = 0;
    for (int v : c) s += v;
    if (balanced && (best.empty() || s < best_sum)) {
      best = c;
      best_sum = s;
    }
    size_t i = 0;
    while (i < n && c[i] == 9) c[i++] = 1;
    if (i == n) break;
    ++c[i];
  }
  return best;
}

namespace {

// The equation's formulas (yellow, on its rows) balanced with the lowest coefficients 1-9; the
// keys leave for the help screen and come back (the cursor is then on cell 1), type one digit
// per cell and ESC.
RightAnswer CoefAnswer(const Machine& m) {
  // The formulas in order, and how many stand before the arrow.
  std::vector<std::string> formulas;
  size_t left_count = 0;
  bool arrow = false;
  for (int row : {coefdrill::kLeftLineRow, coefdrill::kOneLineRow, coefdrill::kRightLineRow}) {
    std::string token;
    auto finish = [&] {
      if (!token.empty()) formulas.push_back(token);
      token.clear();
    };
    for (int col = 0; col < Machine::kColumns; ++col) {
      const TextCell& c = m.cell(col, row);
      if (c.part == TextCell::kRight) continue;
      const bool wide = c.part == TextCell::kLeft || c.part == TextCell::kHalf;
      // Blanks and "＋" part the formulas.
      if (c.attr != kYellowText || c.code == 0x20 || c.code == 0x8140 || c.code == 0x817B) {
        finish();
        continue;
      }
      if (c.code == 0x81A8) {  // →
        finish();
        left_count = formulas.size();
        arrow = true;
        continue;
      }
      if (wide) token += static_cast<char>(c.code >> 8);
      token += static_cast<char>(c.code & 0xFF);
    }
    finish();
  }
  if (!arrow) return {};
  std::vector<Atoms> left, right;
  for (size_t i = 0; i < formulas.size(); ++i) {
    coefdrill::FormulaParser p;
    p.DUMY = formulas[i];
    p.Run();
    Atoms atoms;
    for (int g = 1; g <= p.GMAX; ++g) atoms.emplace_back(p.G(g), p.GK(g));
    (i < left_count ? left : right).push_back(atoms);
  }
  const std::vector<int> coefficients = Balance(left, right);
  if (coefficients.empty()) return {};
  RightAnswer answer{{{pc98::key::kHelp, false}, {pc98::key::kEsc, false}}, 1, {}};
  for (int c : coefficients) answer.keys.push_back({pc98::key::Digit(c), false});
  answer.keys.push_back({pc98::key::kEsc, false});
  return answer;
}

DrillView CoefView(const fw::DrillValues& values) {
  DrillView v = CommonView(values);
  NumberedProblems(v, values);
  v.right_message = {values.all_correct.text, values.all_correct.at.col, values.all_correct.at.row};
  AnswerOnProblemScreens(v, CoefAnswer);
  v.visit_in = pc98::key::kHelp;
  v.visit_out = pc98::key::kEsc;
  return v;
}

}  // namespace

}  // namespace fuzz

FUZZ_DEFINE_VIEW(coefdrill, CoefView)
