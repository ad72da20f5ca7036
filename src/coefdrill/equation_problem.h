// One equation problem of the coefficient drill, apart from the screen: the equation copied
// out of the table, its layout on one or two lines with the column of every coefficient box
// (EquationLayout, BoxColumns), its elements (AnalyseFormulas), the student's coefficients in
// the cells, the cursor moves between cells, the atom count and the judgement of the answer.
#pragma once

#include <cstdint>
#include <string>

#include "coefdrill/coef_tables.h"
#include "coefdrill/formula_parser.h"
#include "framework/drill.h"
#include "runtime/table.h"

namespace coefdrill {

// The frame of the coefficient box whose digit row is `row`, from column `col` on, in units
// of the problem screen's window (0,0)-(80,40): four columns wide, from the middle of the row
// above to the middle of the row below.
inline fw::FieldFrame CellRect(int col, int row) {
  const double x = col, y = row;
  return {x, 2 * y - 1, x + 4, 2 * y + 3};
}

// The text rows of the equation: one line on kOneLineRow, or two, the left side on
// kLeftLineRow and the right side on kRightLineRow.
inline constexpr int kOneLineRow = 8, kLeftLineRow = 7, kRightLineRow = 10;

struct EquationProblem {
  // One side of the equation, for the routines that do the same on both sides: references
  // to the left side's fields or to the right side's (the given names in the comments).
  struct Side {
    int16_t& count;                           // HNO, SNO
    rt::Table1<int16_t, 5>& coefficients;     // HK, SK: the stored, right ones
    rt::Table1<std::string, 5>& formulas;     // H, S
    rt::Table1<int16_t, 10>& answers;         // HANS, SANS: the student's
    rt::Table1<int16_t, 10>& totals;          // ATH, ATS: atoms per element of ATOM
    rt::Table1<int16_t, 5>& widths;           // HJISU, SJISU: of the formulas, in columns
    int16_t& start;                           // HSTA, SSTA: column where the side begins
    rt::Table1<int16_t, 5>& columns;          // HITI, SITI: of the boxes
    rt::Table1<int16_t, 5>& symbol_counts;    // HGMAX, SGMAX: per formula
    rt::Table2<std::string, 5, 10>& symbols;  // HG, SG: per formula
    rt::Table2<int16_t, 5, 10>& atoms;        // HGK, SGK: of each symbol
  };
  Side Left();
  Side Right();

  // Empties the records of the previous problem and switches the atom count table off.
  void Clear();
  // Copies equation `mno` of the table: HNO, SNO, HK, H, SK, S.
  void CopyEquation(const CoefTables& table, int16_t mno);
  // Widths, placement on one line (row 8, centred) or two (rows 7 and 10), then BoxColumns.
  void EquationLayout();
  void BoxColumns();
  // Splits every formula into symbols and lists the left side's elements in ATOM.
  void AnalyseFormulas();

  // Cells are numbered left side first (1..HNO), then the right side (HNO+1..HNO+SNO).
  int CellCount() const { return HNO + SNO; }
  int16_t& Cell(int n) { return n <= HNO ? HANS(n) : SANS(n - HNO); }
  int16_t Cell(int n) const { return n <= HNO ? HANS(n) : SANS(n - HNO); }
  int CellColumn(int n) const { return n <= HNO ? HITI(n) : SITI(n - HNO); }
  int CellRow(int n) const { return n <= HNO ? YH : YS; }
  // The stored coefficient and the formula of cell n.
  int16_t Coefficient(int n) const { return n <= HNO ? HK(n) : SK(n - HNO); }
  const std::string& Formula(int n) const { return n <= HNO ? H(n) : S(n - HNO); }
  // The first empty cell, 0 when every cell holds a coefficient.
  int FirstEmptyCell() const;

  // The cursor: X is the cell, IX and IY its box column and row.
  void CursorTo(int n);
  void CursorNext();
  void CursorPrev();
  void CursorUp();
  void CursorDown();

  // The counting part of AtomCountTable: switches the table on and zeroes the totals; with
  // every cell filled it counts them (kShown). With a cell empty it counts nothing: kQuiet
  // when the last count was complete, else kMissing (the caller shows the notice, which
  // switches the table off again: MissingNotice).
  enum class Count { kShown, kQuiet, kMissing };
  Count CountAtoms();
  void MissingNotice() { MODE = 0, IMISS = 0; }

  // A cell empty, a coefficient different from the stored one, or all of them right.
  enum class Judgement { kMissing, kWrong, kRight };
  Judgement Judge() const;

  int16_t MNO = 0;
  std::string MON;  // the problem number in full-width digits
  int16_t HNO = 0, SNO = 0;
  rt::Table1<int16_t, 5> HK, SK;
  rt::Table1<std::string, 5> H, S;
  // The student's coefficients (0 = empty). Ten places, as the head of a problem empties
  // ten, though a side never has more than five substances.
  rt::Table1<int16_t, 10> HANS, SANS;
  rt::Table1<std::string, 10> ATOM;
  int16_t IG = 0;
  rt::Table1<int16_t, 10> ATH, ATS;
  rt::Table1<int16_t, 5> HJISU, SJISU;
  int16_t HJS = 0, SJS = 0, JS = 0;
  int16_t PTAN = 0, YH = 0, YS = 0, HSTA = 0, SSTA = 0;
  rt::Table1<int16_t, 5> HITI, SITI;
  rt::Table1<int16_t, 5> HGMAX, SGMAX;
  rt::Table2<std::string, 5, 10> HG, SG;
  rt::Table2<int16_t, 5, 10> HGK, SGK;
  int16_t MODE = 0;   // 1: the atom count table is on
  int16_t IMISS = 0;  // 1: the last count found every cell filled
  int16_t X = 1, IX = 0, IY = 0;
  FormulaParser parser;
};

// A count as the atom panel shows it: right-aligned in three full-width characters.
std::string CountText(int16_t n);
// A coefficient as its box shows it: one full-width digit.
std::string CoefficientText(int16_t n);

}  // namespace coefdrill
