// The numeric answer editor and the grading display of the two numeric drills (qtydrill,
// moledrill): a key-polling loop over the problem's answer fields with a red cursor box,
// digit and point entry with a length limit, clearing, the four cursor moves, the switch to
// the calculator, and grading with green and red re-typing, points, the all-right message,
// the new-problem prompt and the end of the drill.
//
// A drill plugs its fields in through the FieldGeometry hooks: fields are (WX, WY) with WX
// 1..FieldColumns() and WY 1..FieldRows() (moledrill: one row of five fields). The cursor
// visits them row by row (→ ←) and column by column (↓ ↑), passing over given and right
// fields; grading and FirstOpenField go row by row from (1,1).
#pragma once

#include <string>
#include <vector>

#include "framework/drill.h"
#include "runtime/table.h"

namespace fw {

// Whether a typed entry is right against one accepted answer text: the same text, or the
// same value when both are read as decimal numbers (double precision). "16", "16." and
// "016" match "16.0"; ".4" matches "0.4"; an empty entry reads as 0.
bool EntryMatches(const std::string& entry, const std::string& accepted);
// Right against either of a field's two accepted texts.
bool EntryMatches(const std::string& entry, const std::string& first, const std::string& second);

// The one-decimal answer text of a value in the number-to-text form (" 2.24" -> "2.2",
// " .3" -> "0.3", " 16" -> "16.0"): rounded half up to one decimal, "0" before the point below
// 1, ".0" after a whole number unless `whole_stays` keeps a text without a point as it is.
std::string OneDecimalText(const std::string& number_text, bool whole_stays = false);

// The volume of one mole of a gas in litres (at 0 °C and 1 atm), by which both numeric drills
// turn moles into volumes.
inline const Sng kMolarVolume = 22.4;

// Fills the pool of a numeric drill: each of `entries` table entries with each of `kinds` kinds
// of given quantity in turn, entry n being (MSU(n), PTAN(n)); returns the pool's size.
template <typename Table>
int FillPool(int entries, int kinds, Table& MSU, Table& PTAN) {
  int n = 0;
  for (int e = 1; e <= entries; ++e) {
    for (int k = 1; k <= kinds; ++k) {
      ++n;
      MSU(n) = e;
      PTAN(n) = k;
    }
  }
  return n;
}

// The values the two numeric drills share: quit question, title band and text, key guide,
// score, messages and grading. What differs between them (the title's frame, glyphs and
// pauses, the prompt's colour, the pick, the grading pauses) is left at zero for each drill
// to set.
DrillValues NumericValues();

// A field's text area: `cols` columns from (col,row). Right-aligned entries of n characters
// start at col + cols - 1 - 2n (their last column stays blank); left-aligned ones at col.
struct FieldText {
  int col = 0, row = 0, cols = 0;
  bool right_aligned = false;
};

class NumericDrill : public Drill {
 public:
  using Drill::Drill;

 protected:
  Outcome AnswerLoop() override;

  // --- FieldGeometry: the drill's fields ---
  virtual int FieldColumns() const = 0;        // qtydrill MKAZ, moledrill 5
  virtual int FieldRows() const { return 1; }  // qtydrill 3
  virtual FieldFrame FieldRect(int wx, int wy) const = 0;
  virtual FieldText FieldTextPos(int wx, int wy) const = 0;
  virtual int LengthLimit(int wx, int wy) const = 0;  // qtydrill 5, moledrill KETA
  virtual std::string& KaitoOf(int wx, int wy) = 0;   // KAITO
  virtual bool Given(int wx, int wy) const = 0;       // IMOD = 1
  virtual Sng& SeigoOf(int wx, int wy) = 0;           // SEIGO
  // --- the drill's grading ---
  virtual bool JudgeField(int wx, int wy) = 0;  // right against the field's accepted texts
  virtual bool AnotherProblemLeft() = 0;        // the end test, after the all-right message
  // --- the calculator, run with ROLL UP / ROLL DOWN; sets I to the key that ended it ---
  virtual void RunCalculator() {}

  // --- the editor's routines ---
  // An arrow key: the entry is kept and shown again, the cursor moves by `cursor`, and the
  // next digit starts a new entry.
  void MoveOn(void (NumericDrill::*cursor)());
  void CommitEntry();
  void RedrawField();
  void AcceptDigit();
  void AcceptPoint();
  void ClearField();
  void DrawCursorBox() override;
  void EraseCursorBox() override;
  // Puts the cursor on the first open field (row by row from (1,1)), draws its box,
  // MOTO = its entry, TAS empty. Also places the first cursor of a problem screen.
  void FirstOpenField();
  virtual void CursorNext();
  virtual void CursorPrev();
  virtual void CursorDown();
  virtual void CursorUp();
  void GradeAnswers();

  bool Open(int wx, int wy);  // neither given nor right
  // Writes `text` (half-width digits and points) in full width at the field's place, in the
  // current text colour; with a pause, one character at a time, each followed by the pause.
  void WriteEntry(int wx, int wy, const std::string& text, long pause_per_char = 0);
  // The boxed atomic-mass list at the top right of the problem screen, with its four lines.
  void AtomicMassBox(const rt::Table1<std::string, 4>& GEN);
  // The head of both numeric problem screens: both planes cleared, the window of 5 units a
  // text cell, the display-mode register, the outer frame and the key guide.
  void ProblemFrame();
  // The problem-number heading at its place (values: heading): "第<number>問　" in white, then
  // `subject` in yellow and `rest` (if any) in white, underlined by a white line over `width`
  // columns.
  void ProblemHeading(const std::string& number, const std::string& subject,
                      const std::string& rest, int width);

  // FieldEditState (whole numbers).
  int WX = 1, WY = 1;
  std::string MOTO, TAS;
  int IDO = 0;
  std::string I;

 private:
  void Move(void (*step)(int&, int&, int, int));
};

}  // namespace fw
