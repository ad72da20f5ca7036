// formdrill, the chemical-formula drill: sets of ten compounds named in Japanese, each of one
// cation and one anion; the student types each formula, which must equal the one the cross
// rule of the charges builds. An ion table and a screen on writing formulas are at hand.
#pragma once

#include <string>

#include "formdrill/answer_set.h"
#include "formdrill/form_tables.h"
#include "framework/drill.h"

namespace formdrill {

const fw::DrillValues& FormValues();

class FormDrill : public fw::Drill {
 public:
  explicit FormDrill(pc98::Machine& m);

 protected:
  void LoadTables() override;
  void AfterTitle() override;
  void MakeProblem() override;
  void ProblemScreen() override;
  fw::Outcome AnswerLoop() override;

  int PoolSize() const override { return tables_.MAX; }
  bool Takeable(int n) const override;
  void MarkUsed(int n) override;
  void ClearProblemRecords() override;
  void BuildPicked() override;

  // The answer loop's routines.
  void LocateField(int n);  // the text position of question n's field
  // The editor's screen routines over the current field.
  void RedrawField();
  void ShowPending();  // SIKI in yellow, then the pending TAS in white
  void BlankField();
  void DrawCursorBox() override;
  void EraseCursorBox() override;
  void Move(void (AnswerSet::*step)());
  // Prints `text` from the text position, at most what fits into the rest of a field that
  // already shows `used` columns; returns the columns printed.
  int PrintInField(const std::string& text, int used = 0);

  // Grading; true when the set is complete and RETURN was pressed for a new one.
  bool GradeAnswers();

  void HelpScreenStart();
  void IonTableScreen();
  void DrawIonTable();
  void FormulaRulesScreen();

  FormTables tables_;
  AnswerSet problem_;  // the current set of ten questions
  int ISAI = 0;        // grading used in this run
  int ISAIX = 0;       // grading used in this set
  int IDP = 0;         // the grading legend is taken to be on the message row
  int NOKORI = 0;
  int P = 0, M = 0;
};

}  // namespace formdrill
