/*
 * Reads a chemistry problem off the text cells of a drill's screen, works out its answer and
 * returns the keystrokes that type it, with one entry point per drill. QtyAnswer and MoleAnswer
 * try amounts until one reproduces the cells already filled in, then hand their fields to
 * TypeOpenFields, which picks those still to be typed. CoefAnswer splits the equation into
 * formulas and lets Balance solve it; FormAnswer looks compound names up in a table made by the
 * drill's own rules. The substance tables are built on first use and kept in statics. A screen
 * that does not parse gives an answer without keys.
 */
#include "right_answers.h"

#include <map>
#include <string>

#include "coefdrill/formula_parser.h"
#include "formdrill/answer_set.h"
#include "formdrill/form_tables.h"
#include "formdrill/formula.h"
#include "framework/numeric_drill.h"
#include "moledrill/mole_problem.h"
#include "moledrill/mole_tables.h"
#include "qtydrill/qty_problem.h"
#include "qtydrill/qty_tables.h"
#include "runtime/records.h"

namespace fuzz {

std::string CellsText(const pc98::Machine& m, int col, int row, int cols) {
  std::string s;
  for (int c = col; c < col + cols; ++c) {
    const pc98::TextCell& cell = m.cell(c, row);
    // A full-width character fills two cells and its left cell already gives both bytes, so the
    // right one is passed over.
    if (cell.part == pc98::TextCell::kRight) continue;
    if (cell.part != pc98::TextCell::kSingle) s += static_cast<char>(cell.code >> 8);
    s += static_cast<char>(cell.code & 0xFF);
  }
  return s;
}

namespace {

using pc98::Machine;
using pc98::TextCell;
using pc98::color::kRed;

constexpr size_t kMostSubstances = 7;  // 9^7 trials at the most

// Whether any of cells `col`.. `col + cols - 1` of `row` shows a character in `attribute`.
bool Shows(const Machine& m, int col, int row, int cols, uint8_t attribute) {
  for (int c = col; c < col + cols; ++c)
    if (m.cell(c, row).attr == attribute && m.cell(c, row).code != 0x20) return true;
  return false;
}

// Full-width digits and point as ASCII; blanks dropped.
std::string Ascii(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    const auto next = i + 1 < sjis.size() ? static_cast<uint8_t>(sjis[i + 1]) : 0;
    // For example 0x82 0x56 (７) gives '0' + 0x56 - 0x4F = '7'. The second byte is used up here,
    // the first by the loop's own step.
    if (b == 0x82 && next >= 0x4F && next <= 0x58) {
      out += static_cast<char>('0' + next - 0x4F);
      ++i;
    } else if (b == 0x81 && next == 0x44) {  // ．
      out += '.';
      ++i;
    } else if (b == 0x81 && next == 0x40) {
      ++i;
    } else if (b != ' ') {
      out += static_cast<char>(b);
    }
  }
  return out;
}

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
RightAnswer TypeOpenFields(const Machine& m, const std::vector<NumericField>& fields) {
  namespace key = pc98::key;
  static const std::string kCalculatorRuns = rt::Sjis("電卓使用中");
  RightAnswer answer;
  std::vector<pc98::KeyStroke>& keys = answer.keys;
  for (int r = 0; r < 20; ++r)
    if (CellsText(m, 56, r, 24).find(kCalculatorRuns) != std::string::npos)
      keys.push_back({key::kRollUp, false});
  keys.push_back({key::kEsc, false});
  bool all_right = true;
  for (const NumericField& f : fields) {
    if (f.given || Shows(m, f.col, f.row, f.cols, kGreenText)) continue;
    all_right = false;
    const std::string shown = Ascii(CellsText(m, f.col, f.row, f.cols));
    // The first ESC will grade this text right as it stands and the cursor will pass the field by,
    // so keys for it would land in another one. It is left out of the count too, which covers the
    // last ESC alone.
    if (fw::EntryMatches(shown, f.right) ||
        (!f.also_right.empty() && fw::EntryMatches(shown, f.also_right)))
      continue;
    for (char ch : f.right) {
      const auto stroke = pc98::StrokeFor(ch);
      if (!stroke) return {};
      keys.push_back(*stroke);
    }
    // "12.5" with a limit of 5 needs the → to leave its field; "100.5" fills it and has moved the
    // cursor already, so a further → would skip a field.
    if (static_cast<int>(f.right.size()) < f.limit) keys.push_back({key::kRight, false});
    answer.fields.push_back({f.col, f.row, f.cols});
  }
  // Drops the ROLL UP and ESC gathered so far: RETURN stands alone and grades nothing.
  if (all_right) return {{{key::kReturn, false}}, 0, {}};
  keys.push_back({key::kEsc, false});
  answer.graded = static_cast<int>(answer.fields.size());
  return answer;
}

}  // namespace

std::vector<int> Balance(const std::vector<Atoms>& left, const std::vector<Atoms>& right) {
  const size_t n = left.size() + right.size();
  if (left.empty() || right.empty() || n > kMostSubstances) return {};
  std::map<std::string, std::vector<int>> per_element;  // signed atoms per substance
  // Atoms on the left count positive, on the right negative, so an element balances when its
  // weighted row sums to 0. In H2 + O2 -> H2O the row of H is {2, 0, -2}, and the coefficients {2,
  // 1, 2} give 4 - 4 = 0.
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
    // The search runs on after a hit, since the first balance found need not have the lowest sum;
    // of equal sums the earlier one stays.
    if (balanced && (best.empty() || s < best_sum)) {
      best = c;
      best_sum = s;
    }
    // Counts up like an odometer with digits 1-9, the first coefficient fastest: {9, 9, 3} becomes
    // {1, 1, 4}. When every digit was 9, `i` reaches `n` and the search is over.
    size_t i = 0;
    while (i < n && c[i] == 9) c[i++] = 1;
    if (i == n) break;
    ++c[i];
  }
  return best;
}

RightAnswer CoefAnswer(const Machine& m) {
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
      if (c.attr != kYellowText || c.code == 0x20 || c.code == 0x8140 || c.code == 0x817B) {
        finish();
        continue;
      }
      if (c.code == 0x81A8) {  // →
        finish();
        // Formulas completed up to the arrow belong to the left side; the token before it was
        // closed first so that it counts.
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

RightAnswer FormAnswer(const Machine& m) {
  // Every compound the drill can name, with its formula.
  static const std::map<std::string, std::string> kFormulas = [] {
    rt::Records records(formdrill::FormRecords());
    formdrill::FormTables t;
    formdrill::ReadFormTables(records, t);
    std::map<std::string, std::string> f;
    for (int p = 1; p <= t.PIMAX; ++p)
      for (int a = 1; a <= t.MIMAX; ++a)
        f.emplace(formdrill::CompoundName(t, p, a), formdrill::CrossRule(t, p, a));
    return f;
  }();
  struct Field {
    std::string formula;
    bool right = false, cursor = false;
  };
  std::vector<Field> fields(10);
  int cursor = -1;
  for (int n = 0; n < 10; ++n) {
    const int question = n + 1, row = formdrill::FieldRow(question);
    const int field_col = formdrill::FieldCol(question);
    std::string name;
    for (int col = formdrill::QuestionCol(question) + 2; col < field_col; ++col) {
      const TextCell& c = m.cell(col, row);
      if (c.attr != kYellowText || c.code == 0x20) break;
      if (c.part == TextCell::kRight) continue;
      if (c.part != TextCell::kSingle) name += static_cast<char>(c.code >> 8);
      name += static_cast<char>(c.code & 0xFF);
    }
    const auto found = kFormulas.find(name);
    // A name that is not in the table gives up the whole screen, not just its own field.
    if (found == kFormulas.end()) return {};
    fields[n].formula = found->second;
    const TextCell& entry = m.cell(field_col, row);
    fields[n].right = entry.attr == kGreenText && entry.code != 0x20;
    // The red cursor box's top edge and its left edge halfway down, in dots of the 80 by 20
    // window of the screen: the box's bottom edge is the next field's top edge.
    const formdrill::Rect box = formdrill::FieldRect(question);
    const int x = box.x1 * 8, y = box.y1 * 10;
    // For a box at x1 = 20, y1 = 4 the dots are (168, 40), (232, 40) and (160, 55); the last one
    // tells this box from one around the field above.
    if (m.dot(x + 8, y) == kRed && m.dot(x + 72, y) == kRed && m.dot(x, y + 15) == kRed) cursor = n;
  }
  if (cursor < 0) return {};
  namespace key = pc98::key;
  RightAnswer answer;
  std::vector<pc98::KeyStroke>& keys = answer.keys;
  // Starts where the cursor is and wraps round: from cursor 7 the order is 7, 8, 9, then 0 to 6.
  for (int i = 0; i < 10; ++i) {
    const int n = (cursor + i) % 10;
    const Field& f = fields[n];
    if (!f.right) {
      answer.fields.push_back(
          {formdrill::FieldCol(n + 1), formdrill::FieldRow(n + 1), formdrill::kFieldColumns});
      keys.push_back({key::kDel, false});
      const std::string& s = f.formula;
      for (size_t j = 0; j < s.size(); ++j) {
        const auto b = static_cast<uint8_t>(s[j]);
        const auto next = j + 1 < s.size() ? static_cast<uint8_t>(s[j + 1]) : 0;
        if (b == 0x85 && (next == 0x47 || next == 0x48)) {  // the one-column parentheses
          keys.push_back({next == 0x47 ? key::Digit(8) : key::Digit(9), true});
          ++j;
        } else if (b == 0x82 && next >= 0x60 && next <= 0x79) {  // Ａ-Ｚ
          keys.push_back(*pc98::StrokeFor(static_cast<char>('A' + next - 0x60)));
          ++j;
        } else if (b == 0x82 && next >= 0x81 && next <= 0x9A) {  // ａ-ｚ
          keys.push_back(*pc98::StrokeFor(static_cast<char>('a' + next - 0x81)));
          ++j;
        } else if (b >= '0' && b <= '9') {
          keys.push_back({key::Keypad(b - '0'), false});
        } else {
          return {};
        }
      }
    }
    // Sent for fields already right as well, so that the cursor stays in step with `n`; ten of
    // them bring it back to its start.
    keys.push_back({key::kDown, false});
  }
  keys.push_back({key::kEsc, false});
  answer.graded = static_cast<int>(answer.fields.size());
  return answer;
}

}  // namespace fuzz

namespace fuzz {

RightAnswer QtyAnswer(const Machine& m) {
  static const std::map<std::string, rt::Sng> kMolarMass = [] {
    rt::Records records(qtydrill::QtyRecords());
    records.Restore("AtomicMass");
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
  // The score shares the row (in its yellow band): left out.
  std::string line;
  for (int c = 0; c < 60; ++c)
    line += m.cell(c, 5).attr == 0xC5 ? std::string(" ") : CellsText(m, c, 5, 1);
  // The loop below closes a token when it meets a blank, so this one closes the last.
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
      // The coefficient must have come before its formula: with one mass stored, the second
      // formula needs two coefficients. A token that is neither a number nor a known formula is
      // dropped.
      if (coef.size() != mass.size() + 1) return {};
      mass.push_back(found->second);
    }
    token.clear();
  }
  const int columns = static_cast<int>(mass.size());
  if (columns == 0 || coef.size() != mass.size()) return {};

  // Cells are 12 columns wide and 3 rows apart: wx = 2, wy = 3 is at column 22, row 15.
  auto text_col = [](int wx) { return 10 + 12 * (wx - 1); };
  auto text_row = [](int wy) { return 9 + 3 * (wy - 1); };
  // `kou` counts tenths of a mole. With 5 and a coefficient of 2, row 1 gives 0.5 * 2 = 1.0, row 2
  // gives 0.5 * 44.8 = 22.4, and row 3 for a molar mass of 18 gives 0.5 * 36 = 18.0.
  auto answer = [&](int wx, int wy, int kou) {
    const rt::Sng mol = rt::Sng(kou) / rt::Sng(10), c = rt::Sng(coef[wx - 1]);
    if (wy == 1) return qtydrill::OneDecimalText(mol * c);
    if (wy == 2) return qtydrill::OneDecimalText(mol * (rt::Sng(22.4) * c));
    return qtydrill::OneDecimalText(mol * (mass[wx - 1] * c));
  };
  constexpr uint8_t kBlackText = pc98::attr::ForColor(pc98::color::kBlack);  // on yellow
  int given_x = 0, given_y = 0;
  for (int wy = 1; wy <= 3; ++wy)
    for (int wx = 1; wx <= columns; ++wx)
      if (Shows(m, text_col(wx), text_row(wy), 12, kBlackText)) given_x = wx, given_y = wy;
  if (given_x == 0) return {};
  const std::string given = Ascii(CellsText(m, text_col(given_x), text_row(given_y), 12));
  int kou = 0;
  // Works backwards by trial: the amount is the lowest k whose text equals the given cell's to the
  // last character, so the rounding has to be the drill's own.
  for (int k = 1; k <= 9 && kou == 0; ++k)
    if (answer(given_x, given_y, k) == given) kou = k;
  if (kou == 0) return {};

  // Row by row, since TypeOpenFields types the fields in list order and counts on the cursor
  // moving the same way.
  std::vector<NumericField> fields;
  for (int wy = 1; wy <= 3; ++wy)
    for (int wx = 1; wx <= columns; ++wx)
      fields.push_back({text_col(wx),
                        text_row(wy),
                        12,
                        wx == given_x && wy == given_y,
                        answer(wx, wy, kou),
                        5,
                        {}});
  return TypeOpenFields(m, fields);
}

RightAnswer MoleAnswer(const Machine& m) {
  static const std::map<std::string, rt::Sng> kMolarMass = [] {
    // The title's 14 glyph codes and 3 lines come first, then the drill's tables.
    rt::Records records(moledrill::BuiltInRecords());
    for (int i = 0; i < 14; ++i) records.ReadInt();
    for (int i = 0; i < 3; ++i) records.ReadText();
    moledrill::MoleTables t;
    moledrill::ReadMoleTables(records, t);
    std::map<std::string, rt::Sng> f;
    for (int s = 1; s <= t.BMAX; ++s) f.emplace(t.MONO(s), t.BUN(s));
    return f;
  }();
  // "第N問　name（formula）について…" on row 3.
  const std::string head = CellsText(m, 0, 3, 80);
  static const std::string kOpen = rt::Sjis("（"), kClose = rt::Sjis("）");
  const size_t open = head.find(kOpen), close = head.find(kClose);
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  // The opening bracket is two bytes long in Shift-JIS, hence the 2: brackets at bytes 10 and 16
  // enclose the 4 bytes from 12.
  const auto found = kMolarMass.find(head.substr(open + 2, close - open - 2));
  if (found == kMolarMass.end()) return {};

  for (int kou = 1; kou <= 99; ++kou) {
    const moledrill::Answers a = moledrill::MakeAnswers(rt::Sng(kou), found->second);
    std::vector<NumericField> fields;
    bool fits = true, any_given = false;
    for (int i = 1; i <= moledrill::kFields && fits; ++i) {
      // The place is worked out from this candidate's own field length, so the screen is read
      // where this amount would have put its fields.
      const moledrill::FieldPlace p = moledrill::PlaceOf(i, a.KETA[i]);
      NumericField f{p.XITI, p.YITI, 2 * a.KETA[i], false, a.KAI[i][1], a.KETA[i], a.KAI[i][2]};
      // Padding is not to be typed, and without it the length test against `limit` counts real
      // characters.
      f.right.erase(0, f.right.find_first_not_of(' '));
      f.given = Shows(m, f.col, f.row, f.cols, kYellowText);
      if (f.given) {
        const std::string shown = Ascii(CellsText(m, f.col, f.row, f.cols));
        fits = fw::EntryMatches(shown, a.KAI[i][1], a.KAI[i][2]);
        any_given = true;
      }
      fields.push_back(f);
    }
    // Without a given field the very first amount would fit and be taken for the answer, so at
    // least one is required.
    if (fits && any_given) return TypeOpenFields(m, fields);
  }
  return {};
}

}  // namespace fuzz
