// moledrill: the mole. One of 20 substances with an amount of 0.1 to 9.9 mol; the student
// fills in the moles, the number of molecules (mantissa and power of ten), the gas volume and
// the mass, one of them given. 80 problems, 2 points per right field, the calculator beside.
#pragma once

#include <string>

#include "calculator/calculator.h"
#include "framework/numeric_drill.h"
#include "moledrill/mole_problem.h"
#include "moledrill/mole_tables.h"

namespace moledrill {

const fw::DrillValues& MoleValues();

class MoleDrill : public fw::NumericDrill {
 public:
  explicit MoleDrill(pc98::Machine& m);

 protected:
  void LoadTables() override;
  void MakeProblem() override;
  void ProblemScreen() override;

  int PoolSize() const override { return tables_.MMAX; }
  bool Takeable(int n) const override { return tables_.SUMI(n) == 0; }
  void MarkUsed(int n) override { tables_.SUMI(n) = 1; }
  void ClearProblemRecords() override;

  int FieldColumns() const override { return kFields; }
  fw::FieldFrame FieldRect(int wx, int wy) const override;
  fw::FieldText FieldTextPos(int wx, int wy) const override;
  int LengthLimit(int wx, int) const override { return problem_.KETA(wx); }
  std::string& KaitoOf(int wx, int) override { return KAITO(wx); }
  bool Given(int wx, int) const override { return problem_.IMOD(wx) == 1; }
  Sng& SeigoOf(int wx, int) override { return SEIGO(wx); }
  bool JudgeField(int wx, int wy) override;
  bool AnotherProblemLeft() override;
  void RunCalculator() override { calculator_.Run(I); }
  // ↓ and ↑ walk the same list of five fields as → and ←.
  void CursorDown() override { CursorNext(); }
  void CursorUp() override { CursorPrev(); }

  MoleTables tables_;
  MoleProblem problem_;  // the current problem
  rt::Table1<std::string, kFields> KAITO;
  rt::Table1<Sng, kFields> SEIGO;
  calc::Calculator calculator_;
};

}  // namespace moledrill
