// moledrill: the mole. One of 20 substances with an amount of 0.1 to 9.9 mol; the student
// fills in the moles, the number of molecules (mantissa and power of ten), the gas volume and
// the mass, one of them given. 80 problems, 2 points per right field, the calculator beside.
#pragma once

#include <memory>
#include <string>

#include "calculator/calculator.h"
#include "framework/numeric_drill.h"
#include "runtime/table.h"

namespace drills {

using rt::Sng;

class MoleDrill : public fw::NumericDrill {
 public:
  explicit MoleDrill(pc98::Machine& m);

 protected:
  void LoadTables() override;
  void MakeProblem() override;
  void ProblemScreen() override;

  int PoolSize() const override;
  bool Takeable(int entry) const override;
  void MarkUsed(int entry) override;
  void ClearProblemRecords() override;

  int FieldColumns() const override { return 5; }
  fw::FieldFrame FieldRect(int wx, int wy) const override;
  fw::FieldText FieldTextPos(int wx, int wy) const override;
  int LengthLimit(int wx, int wy) const override;
  std::string& KaitoOf(int wx, int wy) override;
  bool Given(int wx, int wy) const override;
  Sng& SeigoOf(int wx, int wy) override;
  bool JudgeField(int wx, int wy) override;
  bool AnotherProblemLeft() override;
  void RunCalculator() override;
  // ↓ and ↑ walk the same list of five fields as → and ←.
  void CursorDown() override { CursorNext(); }
  void CursorUp() override { CursorPrev(); }

 private:
  calc::Calculator calc_;

  // Substance table and pool.
  rt::Table1<std::string, 50> MNAM, MONO;
  rt::Table1<Sng, 50> BUN;
  rt::Table1<std::string, 4> GEN, TANI;
  rt::Table1<Sng, 200> MSU, PTAN, SUMI;
  Sng BMAX = 0, MMAX = 0;

  // The current problem.
  std::string BUTU, SIKI, SISU, IM;
  Sng RYOU = 0, MODE = 0, KOU = 0, MOL = 0, KOSU = 0, MOL2 = 0, MOL1 = 0, VOL = 0, WEI = 0, XX = 0,
      LF = 0;
  rt::Table2<std::string, 5, 2> KAI;
  rt::Table1<std::string, 5> KAITO;
  rt::Table1<Sng, 5> XITI, YITI, KETA, IMOD, LX1, LX2, LY1, LY2, SEIGO;
};

std::unique_ptr<fw::Drill> MakeDrill_moledrill(pc98::Machine& m);

}  // namespace drills
