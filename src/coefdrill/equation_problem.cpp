#include "coefdrill/equation_problem.h"

#include "runtime/real.h"
#include "runtime/sjis.h"

namespace coef {

void EquationProblem::Clear() {
  for (int i = 1; i <= 10; ++i) {
    HANS(i) = 0;
    SANS(i) = 0;
    ATH(i) = 0;
    ATS(i) = 0;
    ATOM(i).clear();
  }
  for (int i = 1; i <= 5; ++i) {
    HK(i) = 0;
    SK(i) = 0;
    H(i).clear();
    S(i).clear();
    HJISU(i) = 0;
    SJISU(i) = 0;
    HITI(i) = 0;
    SITI(i) = 0;
  }
  MODE = 0;
  IMISS = 0;
}

void EquationProblem::CopyEquation(const EquationTable& table, int16_t mno) {
  MNO = mno;
  HNO = table.HNUM(MNO);
  SNO = table.SNUM(MNO);
  for (int i = 1; i <= HNO; ++i) {
    HK(i) = table.HKS(MNO, i);
    H(i) = table.HSI(MNO, i);
  }
  for (int i = 1; i <= SNO; ++i) {
    SK(i) = table.SKS(MNO, i);
    S(i) = table.SSI(MNO, i);
  }
}

void EquationProblem::EquationLayout() {
  long left = 0, right = 0;
  for (int i = 1; i <= HNO; ++i) {
    HJISU(i) = FormulaWidth(H(i));
    left += HJISU(i);
  }
  for (int i = 1; i <= SNO; ++i) {
    SJISU(i) = FormulaWidth(S(i));
    right += SJISU(i);
  }
  // Each substance: its box (4 columns), a blank and its formula; " ＋ " (4) between two
  // substances; "　→ " and one free column (6) after the left side.
  HJS = rt::I16(left + 5L * HNO + 4L * (HNO - 1) + 6);
  SJS = rt::I16(right + 5L * SNO + 4L * (SNO - 1));
  JS = rt::I16(HJS + SJS);
  if (JS <= 70) {
    PTAN = 1;
    YH = 8;
    YS = 8;
    HSTA = rt::I16((80 - JS) / 2);
    SSTA = rt::I16(HSTA + HJS);
  } else {
    PTAN = 2;
    YH = 7;
    YS = 10;
    HSTA = 10;
    SSTA = SJS < 36 ? 40 : rt::I16(40 - (SJS - 36));
  }
  BoxColumns();
}

void EquationProblem::BoxColumns() {
  HITI(1) = HSTA;
  for (int i = 2; i <= HNO; ++i) HITI(i) = rt::I16(HITI(i - 1) + 4 + HJISU(i - 1) + 5);
  SITI(1) = SSTA;
  for (int i = 2; i <= SNO; ++i) SITI(i) = rt::I16(SITI(i - 1) + 4 + SJISU(i - 1) + 5);
}

void EquationProblem::AnalyseFormulas() {
  for (int i = 1; i <= HNO; ++i) {
    parser.DUMY = H(i);
    parser.Run();
    HGMAX(i) = parser.GMAX;
    for (int j = 1; j <= parser.GMAX; ++j) {
      HG(i, j) = parser.G(j);
      HGK(i, j) = parser.GK(j);
    }
  }
  for (int i = 1; i <= SNO; ++i) {
    parser.DUMY = S(i);
    parser.Run();
    SGMAX(i) = parser.GMAX;
    for (int j = 1; j <= parser.GMAX; ++j) {
      SG(i, j) = parser.G(j);
      SGK(i, j) = parser.GK(j);
    }
  }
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
  for (int i = 1; i <= 10; ++i) {
    ATH(i) = 0;
    ATS(i) = 0;
  }
  if (FirstEmptyCell() != 0) return IMISS == 1 ? Count::kQuiet : Count::kMissing;
  IMISS = 1;
  for (int i = 1; i <= IG; ++i) {
    long left = 0, right = 0;
    for (int j = 1; j <= HNO; ++j) {
      for (int k = 1; k <= HGMAX(j); ++k) {
        if (HG(j, k) == ATOM(i)) left += long{HANS(j)} * HGK(j, k);
      }
    }
    for (int j = 1; j <= SNO; ++j) {
      for (int k = 1; k <= SGMAX(j); ++k) {
        if (SG(j, k) == ATOM(i)) right += long{SANS(j)} * SGK(j, k);
      }
    }
    ATH(i) = rt::I16(left);
    ATS(i) = rt::I16(right);
  }
  return Count::kShown;
}

EquationProblem::Judgement EquationProblem::Judge() const {
  if (FirstEmptyCell() != 0) return Judgement::kMissing;
  for (int n = 1; n <= HNO; ++n) {
    if (HANS(n) != HK(n)) return Judgement::kWrong;
  }
  for (int n = 1; n <= SNO; ++n) {
    if (SANS(n) != SK(n)) return Judgement::kWrong;
  }
  return Judgement::kRight;
}

std::string CountText(int16_t n) {
  std::string digits = std::to_string(n < 0 ? -long{n} : long{n});
  return rt::ToFullWidth(rt::Right("   " + digits, 3));
}

std::string CoefficientText(int16_t n) {
  return rt::ToFullWidth(rt::Right(std::to_string(n < 0 ? -long{n} : long{n}), 1));
}

}  // namespace coef
