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

class QtyDrill : public fw::NumericDrill {
 public:
  explicit QtyDrill(pc98::Machine& m);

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
  int LengthLimit(int, int) const override { return 5; }
  std::string& KaitoOf(int wx, int wy) override { return KAITO(wx, wy); }
  bool Given(int wx, int wy) const override { return problem_.IMOD(wx, wy) == 1; }
  Sng& SeigoOf(int wx, int wy) override { return SEIGO(wx, wy); }
  bool JudgeField(int wx, int wy) override;
  bool AnotherProblemLeft() override;
  void RunCalculator() override { calculator_.Run(I); }

  void QuantityTable();

  QtyTables tables_;
  UsedAmounts ANS;
  int MNOMAE = 0;
  QtyProblem problem_;  // the current problem
  rt::Table2<std::string, 10, 3> KAITO;
  rt::Table2<Sng, 10, 3> SEIGO;
  calc::Calculator calculator_;
};

}  // namespace qtydrill
