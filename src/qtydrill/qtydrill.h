// qtydrill, the quantities-in-reactions drill: one of 13 equations with a table of its
// substances (moles, litres of gas, grams); one cell is given, the student fills in the
// others to one decimal, with the on-screen calculator at hand.
#pragma once

#include <memory>

#include "calculator/calculator.h"
#include "framework/numeric_drill.h"
#include "qtydrill/qty_problem.h"
#include "qtydrill/qty_tables.h"

namespace qtydrill {

const fw::DrillValues& QtyValues();

// The characters an entry may have; the last one typed moves the cursor on.
inline constexpr int kEntryLength = 5;

// Where the problem screen shows the equation and the quantity table. The table has a header
// row of the substances' formulas and a row per quantity (moles, volume, mass) of cells
// `cell_cols` text columns wide and `cell_rows` text rows high; the captions stand in the
// columns before the first cell, each quantity's unit at `table_col` and its name a column
// on. A cell's text is on the middle row of its cells, right-aligned.
struct QtyPlaces {
  fw::Place equation{2, 5};  // its first character
  int table_col = 2, header_row = 7, first_cell_col = 10;
  int cell_cols = 12, cell_rows = 3;

  // The text of cell (wx, wy): substance wx, quantity wy.
  fw::FieldText CellText(int wx, int wy) const;
  // Its frame, in units of the problem screen's window (five to a text cell either way).
  fw::FieldFrame CellFrame(int wx, int wy) const;
};
// The places the drill uses.
const QtyPlaces& StandardPlaces();

class QtyDrill : public fw::NumericDrill {
 public:
  explicit QtyDrill(pc98::Machine& m, const QtyPlaces& places = StandardPlaces());

 protected:
  void LoadTables() override;
  void MakeProblem() override;
  void ProblemScreen() override;

  int PoolSize() const override { return tables_.MMAX; }
  bool Takeable(int n) const override;
  void MarkUsed(int n) override { tables_.SUMI(n) = 1; }
  void ClearProblemRecords() override;

  int FieldColumns() const override { return problem_.MKAZ; }
  int FieldRows() const override { return 3; }
  fw::FieldFrame FieldRect(int wx, int wy) const override;
  fw::FieldText FieldTextPos(int wx, int wy) const override;
  int LengthLimit(int, int) const override { return kEntryLength; }
  std::string& KaitoOf(int wx, int wy) override { return KAITO(wx, wy); }
  bool Given(int wx, int wy) const override { return problem_.IMOD(wx, wy) == 1; }
  Sng& SeigoOf(int wx, int wy) override { return SEIGO(wx, wy); }
  bool JudgeField(int wx, int wy) override;
  bool AnotherProblemLeft() override;
  void RunCalculator() override { calculator_.Run(I); }

  void QuantityTable();

  const QtyPlaces places_;
  QtyTables tables_;
  UsedAmounts ANS;
  int MNOMAE = 0;
  QtyProblem problem_;  // the current problem
  rt::Table2<std::string, 10, 3> KAITO;
  rt::Table2<Sng, 10, 3> SEIGO;
  calc::Calculator calculator_;
};

}  // namespace qtydrill
