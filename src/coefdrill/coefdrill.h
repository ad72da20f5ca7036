// coefdrill, the drill on balancing equations: one of 65 reactions with an empty box before
// every formula; the student types the coefficients, may count the atoms of every element on
// both sides (ROLL UP), asks for grading (ESC) or for the page on finding coefficients (HELP).
// A right equation is worth 5 points; after the last one the drill hands over to MENU.
#pragma once

#include "coefdrill/coef_tables.h"
#include "coefdrill/equation_problem.h"
#include "framework/drill.h"

namespace coefdrill {

const fw::DrillValues& CoefValues();

class CoefDrill : public fw::Drill {
 public:
  explicit CoefDrill(pc98::Machine& m);

 protected:
  void LoadTables() override;
  void MakeProblem() override;
  void ProblemScreen() override;
  fw::Outcome AnswerLoop() override;

  int PoolSize() const override { return tables_.MMAX; }
  bool Takeable(int n) const override { return tables_.SUMI(n) == 0; }
  void MarkUsed(int n) override { tables_.SUMI(n) = 1; }
  void ClearProblemRecords() override { problem_.Clear(); }
  void AfterPickCount() override;
  rt::Sng Score() const override { return MTEN; }

  // The answer loop's routines.
  void Move(void (EquationProblem::*step)());  // the cursor box follows the step
  void DrawCursorBox() override;
  void EraseCursorBox() override;
  void AcceptDigit(int digit);
  void ClearField();
  void AtomCountTable();
  void GradeAnswers();
  void MissingCoefficientNotice();
  // A notice on the message row for a while, then `blanks` blanks from its column.
  void TimedNotice(const fw::MessageSpec& notice, int blanks);
  void CoefficientRulesScreen();

  // Writes the totals of every element into the atom panel's brackets.
  void ShowTotals();
  // Writes a total into the brackets of element i's row on one side (the right side stands
  // `shift` = 40 columns further on), over what they showed, in the text colour.
  void ShowCount(int shift, int i, int16_t count);

  CoefTables tables_;
  EquationProblem problem_;  // the current problem
  int16_t MTEN = 0;          // the score
  fw::FieldFrame box_;       // the cursor box last drawn (X1, Y1, X2, Y2)
};

}  // namespace coefdrill
