/*
 * Turns a table entry into a problem that can be answered, counted and judged, without drawing
 * anything. CopyEquation comes first, since layout and analysis read its counts and formulas; the
 * cursor needs the box columns from the layout, and CountAtoms needs the element list from the
 * analysis. Most routines reach the fields through Side, so one loop serves both halves of the
 * equation.
 */
#include "coefdrill/equation_problem.h"

#include "runtime/real.h"
#include "runtime/sjis.h"

namespace coefdrill {

// The fields are bound by position and several share a type, so a swapped pair would still
// compile. The order must match the members of Side, here and in Right.
EquationProblem::Side EquationProblem::Left() {
  return {HNO, HK, H, HANS, ATH, HJISU, HSTA, HITI, HGMAX, HG, HGK};
}

EquationProblem::Side EquationProblem::Right() {
  return {SNO, SK, S, SANS, ATS, SJISU, SSTA, SITI, SGMAX, SG, SGK};
}

namespace {

// The columns a side takes: each substance its box (4 columns), a blank and its formula;
// " ＋ " (4) between two substances. Fills the side's widths on the way.
long SideWidth(const EquationProblem::Side& side) {
  // Two formulas 6 and 5 columns wide give 5*2 + 4*1 + 11 = 25.
  long width = 5L * side.count + 4L * (side.count - 1);
  for (int i = 1; i <= side.count; ++i) {
    side.widths(i) = FormulaWidth(side.formulas(i));
    width += side.widths(i);
  }
  return width;
}

}  // namespace

void EquationProblem::Clear() {
  for (const Side& side : {Left(), Right()}) {
    for (int i = 1; i <= 10; ++i) {
      side.answers(i) = 0;
      side.totals(i) = 0;
    }
    for (int i = 1; i <= 5; ++i) {
      side.coefficients(i) = 0;
      side.formulas(i).clear();
      side.widths(i) = 0;
      side.columns(i) = 0;
    }
  }
  for (int i = 1; i <= 10; ++i) ATOM(i).clear();
  MODE = 0;
  IMISS = 0;
}

void EquationProblem::CopyEquation(const CoefTables& table, int16_t mno) {
  MNO = mno;
  const auto copy = [&](const auto& NUM, const auto& KS, const auto& SI, const Side& side) {
    side.count = NUM(MNO);
    for (int i = 1; i <= side.count; ++i) {
      side.coefficients(i) = KS(MNO, i);
      side.formulas(i) = SI(MNO, i);
    }
  };
  copy(table.HNUM, table.HKS, table.HSI, Left());
  copy(table.SNUM, table.SKS, table.SSI, Right());
}

void EquationProblem::EquationLayout() {
  // After the left side "　→ " and one free column (6).
  HJS = rt::I16(SideWidth(Left()) + 6);
  SJS = rt::I16(SideWidth(Right()));
  JS = rt::I16(HJS + SJS);
  if (JS <= 70) {
    PTAN = 1;
    YH = kOneLineRow;
    YS = kOneLineRow;
    // With HJS 31 and SJS 18, JS is 49: the left side starts at (80 - 49) / 2 = 15 and the right
    // side at 46.
    HSTA = rt::I16((80 - JS) / 2);
    SSTA = rt::I16(HSTA + HJS);
  } else {
    PTAN = 2;
    YH = kLeftLineRow;
    YS = kRightLineRow;
    HSTA = 10;
    // A right side of 36 columns or more is moved left so that it ends at column 76: SJS 50 starts
    // at 26.
    SSTA = SJS < 36 ? 40 : rt::I16(40 - (SJS - 36));
  }
  BoxColumns();
}

void EquationProblem::BoxColumns() {
  for (const Side& side : {Left(), Right()}) {
    // The step is box 4, formula, then 5 for the blank and " ＋ ": after a box at 15 with a
    // 6-column formula comes one at 30.
    side.columns(1) = side.start;
    for (int i = 2; i <= side.count; ++i)
      side.columns(i) = rt::I16(side.columns(i - 1) + 4 + side.widths(i - 1) + 5);
  }
}

void EquationProblem::AnalyseFormulas() {
  for (const Side& side : {Left(), Right()}) {
    for (int i = 1; i <= side.count; ++i) {
      // The parser is shared and Run resets its results, so they are copied out before the next
      // formula.
      parser.DUMY = side.formulas(i);
      parser.Run();
      side.symbol_counts(i) = parser.GMAX;
      for (int j = 1; j <= parser.GMAX; ++j) {
        side.symbols(i, j) = parser.G(j);
        side.atoms(i, j) = parser.GK(j);
      }
    }
  }
  // Elements keep the order of first appearance on the left; one found only on the right would not
  // be counted.
  IG = 0;
  for (int i = 1; i <= HNO; ++i) {
    for (int j = 1; j <= HGMAX(i); ++j) {
      bool known = false;
      for (int k = 1; k <= IG; ++k) known = known || ATOM(k) == HG(i, j);
      if (!known) {
        IG = rt::I16(IG + 1);
        ATOM(IG) = HG(i, j);
      }
    }
  }
}

int EquationProblem::FirstEmptyCell() const {
  for (int n = 1; n <= CellCount(); ++n) {
    if (Cell(n) == 0) return n;
  }
  return 0;
}

void EquationProblem::CursorTo(int n) {
  X = rt::I16(n);
  IX = rt::I16(CellColumn(X));
  IY = rt::I16(CellRow(X));
}

void EquationProblem::CursorNext() { CursorTo(X + 1 > CellCount() ? 1 : X + 1); }

void EquationProblem::CursorPrev() { CursorTo(X - 1 < 1 ? CellCount() : X - 1); }

// On two lines ↑ and ↓ both cross to the other side: to its first cell from the left side,
// to the left side's last cell from the right side.
void EquationProblem::CursorDown() {
  // On one line YH equals YS, so the row cannot tell the sides apart and PTAN must be tested
  // first.
  if (PTAN == 1) {
    CursorNext();
  } else if (IY == YS) {
    CursorTo(HNO);
  } else {
    CursorTo(HNO + 1);
  }
}

void EquationProblem::CursorUp() {
  if (PTAN == 1) {
    CursorPrev();
  } else if (IY == YH) {
    CursorTo(HNO + 1);
  } else {
    CursorTo(HNO);
  }
}

EquationProblem::Count EquationProblem::CountAtoms() {
  MODE = 1;
  // Zeroed before the check for empty cells, so even a quiet call drops the earlier totals.
  for (const Side& side : {Left(), Right()})
    for (int i = 1; i <= 10; ++i) side.totals(i) = 0;
  if (FirstEmptyCell() != 0) return IMISS == 1 ? Count::kQuiet : Count::kMissing;
  IMISS = 1;
  for (int i = 1; i <= IG; ++i) {
    for (const Side& side : {Left(), Right()}) {
      long total = 0;
      for (int j = 1; j <= side.count; ++j) {
        for (int k = 1; k <= side.symbol_counts(j); ++k) {
          // For 1 ＣａＯ + 2 Ｈ2Ｏ, Ｏ gets 1*1 + 2*1 = 3 and Ｈ gets 2*2 = 4.
          if (side.symbols(j, k) == ATOM(i)) total += long{side.answers(j)} * side.atoms(j, k);
        }
      }
      side.totals(i) = rt::I16(total);
    }
  }
  return Count::kShown;
}

EquationProblem::Judgement EquationProblem::Judge() const {
  if (FirstEmptyCell() != 0) return Judgement::kMissing;
  for (int n = 1; n <= CellCount(); ++n) {
    // Only the stored coefficients pass: 2, 2, 2 is wrong where 1, 1, 1 is stored, though it
    // balances too.
    if (Cell(n) != Coefficient(n)) return Judgement::kWrong;
  }
  return Judgement::kRight;
}

std::string CountText(int16_t n) {
  // The sign is dropped, and only the last three digits are kept: 1234 shows as 234.
  std::string digits = std::to_string(n < 0 ? -long{n} : long{n});
  return rt::ToFullWidth(rt::Right("   " + digits, 3));
}

std::string CoefficientText(int16_t n) {
  return rt::ToFullWidth(rt::Right(std::to_string(n < 0 ? -long{n} : long{n}), 1));
}

}  // namespace coefdrill
