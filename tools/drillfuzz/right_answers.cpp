#include "right_answers.h"

#include <map>
#include <string>

#include "coefdrill/formula_parser.h"

namespace fuzz {
namespace {

using pc98::Machine;
using pc98::TextCell;

constexpr uint8_t kYellow = pc98::attr::ForColor(6);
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

std::vector<uint8_t> CoefAnswerKeys(const Machine& m) {
  // The formulas in order, and how many stand before the arrow.
  std::vector<std::string> formulas;
  size_t left_count = 0;
  bool arrow = false;
  for (int row : {7, 8, 10}) {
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
      if (c.attr != kYellow || c.code == 0x20 || c.code == 0x8140 || c.code == 0x817B) {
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
    coef::FormulaParser p;
    p.DUMY = formulas[i];
    p.Run();
    Atoms atoms;
    for (int g = 1; g <= p.GMAX; ++g) atoms.emplace_back(p.G(g), p.GK(g));
    (i < left_count ? left : right).push_back(atoms);
  }
  const std::vector<int> coefficients = Balance(left, right);
  if (coefficients.empty()) return {};
  std::vector<uint8_t> keys = {pc98::key::kHelp, pc98::key::kEsc};
  for (int c : coefficients) keys.push_back(pc98::key::Digit(c));
  keys.push_back(pc98::key::kEsc);
  return keys;
}

}  // namespace fuzz
