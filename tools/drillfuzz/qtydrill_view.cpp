// qtydrill's view: numbered problems, the table answered from the equation and the given cell.
#include <map>
#include <string>

#include "drill_views.h"
#include "qtydrill/qty_problem.h"
#include "qtydrill/qty_tables.h"
#include "runtime/records.h"
#include "runtime/sjis.h"

namespace fuzz {

namespace {

using pc98::Machine;

// The amount of reaction found from the given cell (black on yellow) and the equation, every
// other cell worked out by the drill's one-decimal rule; ESC first (grading puts the cursor on
// the first open field), then each open field that the grading will not take as right typed
// in turn, each followed by → unless it filled its field, then ESC; RETURN alone once every
// field is right (the new-problem prompt).
RightAnswer QtyAnswer(const Machine& m, const fw::DrillValues& values,
                      const qtydrill::QtyPlaces& places) {
  static const std::map<std::string, rt::Sng> kMolarMass = [] {
    rt::Records records(qtydrill::QtyRecords());
    qtydrill::QtyTables t;
    qtydrill::ReadQtyTables(records, t);
    std::map<std::string, rt::Sng> f;
    for (int s = 1; s <= 30 && !t.MONO(s).empty(); ++s) f.emplace(t.MONO(s), t.BUN(s));
    return f;
  }();
  // The equation: a full-width coefficient before each formula.
  std::vector<int> coef;
  std::vector<rt::Sng> mass;
  std::string token;
  // The score may share the row (in its band): left out.
  const uint8_t score_band = pc98::attr::Band(fw::kScoreBandColor);
  const int row = places.equation.row;
  const int last_col = row == values.score_row ? values.score_right_col : Machine::kColumns - 1;
  std::string line;
  for (int c = places.equation.col; c <= last_col; ++c)
    line += m.cell(c, row).attr == score_band ? std::string(" ") : CellsText(m, c, row, 1);
  line += " ";
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<uint8_t>(line[i]);
    const bool wide = rt::IsLeadByte(b) && i + 1 < line.size();
    const bool blank = b == ' ' || (wide && b == 0x81 && static_cast<uint8_t>(line[i + 1]) == 0x40);
    if (!blank) {
      token += line.substr(i, wide ? 2 : 1);
      if (wide) ++i;
      continue;
    }
    if (wide) ++i;
    if (token.empty()) continue;
    const std::string ascii = Ascii(token);
    if (!ascii.empty() && ascii.find_first_not_of("0123456789") == std::string::npos) {
      coef.push_back(std::stoi(ascii));
    } else if (const auto found = kMolarMass.find(token); found != kMolarMass.end()) {
      if (coef.size() != mass.size() + 1) return {};
      mass.push_back(found->second);
    }
    token.clear();
  }
  const int columns = static_cast<int>(mass.size());
  if (columns == 0 || coef.size() != mass.size()) return {};

  constexpr int kQuantities = 3;  // moles, volume, mass
  auto answer = [&](int wx, int wy, int kou) {
    const rt::Sng mol = rt::Sng(kou) / rt::Sng(10), c = rt::Sng(coef[wx - 1]);
    if (wy == 1) return qtydrill::OneDecimalText(mol * c);
    if (wy == 2) return qtydrill::OneDecimalText(mol * (fw::kMolarVolume * c));
    return qtydrill::OneDecimalText(mol * (mass[wx - 1] * c));
  };
  constexpr uint8_t kBlackText = pc98::attr::ForColor(pc98::color::kBlack);  // on yellow
  int given_x = 0, given_y = 0;
  for (int wy = 1; wy <= kQuantities; ++wy)
    for (int wx = 1; wx <= columns; ++wx) {
      const fw::FieldText t = places.CellText(wx, wy);
      if (Shows(m, t.col, t.row, t.cols, kBlackText)) given_x = wx, given_y = wy;
    }
  if (given_x == 0) return {};
  const fw::FieldText given_cell = places.CellText(given_x, given_y);
  const std::string given = Ascii(CellsText(m, given_cell.col, given_cell.row, given_cell.cols));
  int kou = 0;
  for (int k = 1; k <= 9 && kou == 0; ++k)
    if (answer(given_x, given_y, k) == given) kou = k;
  if (kou == 0) return {};

  std::vector<NumericField> fields;
  for (int wy = 1; wy <= kQuantities; ++wy)
    for (int wx = 1; wx <= columns; ++wx) {
      const fw::FieldText t = places.CellText(wx, wy);
      fields.push_back({t.col,
                        t.row,
                        t.cols,
                        wx == given_x && wy == given_y,
                        answer(wx, wy, kou),
                        qtydrill::kEntryLength,
                        {}});
    }
  return TypeOpenFields(m, fields);
}

}  // namespace

DrillView QtyViewAt(const fw::DrillValues& values, const qtydrill::QtyPlaces& places) {
  DrillView v = CommonView(values);
  NumberedProblems(v, values);
  AnswerOnProblemScreens(
      v, [values, places](const Machine& m) { return QtyAnswer(m, values, places); });
  v.visit_in = v.visit_out = pc98::key::kRollUp;
  return v;
}

namespace {

DrillView QtyView(const fw::DrillValues& values) {
  return QtyViewAt(values, qtydrill::StandardPlaces());
}

}  // namespace

}  // namespace fuzz

FUZZ_DEFINE_VIEW(qtydrill, QtyView)
