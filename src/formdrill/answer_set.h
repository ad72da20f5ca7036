// The current set of ten questions and the state of the formula editor over it: the names,
// the expected formulas, the entries with their colours and locks, the cursor field and the
// edit buffers (committed text SIKI, pending character TAS, the pending letter's ASCII form
// CHG). The routines here change the state only; the drill shows the result.
#pragma once

#include <string>

#include "formdrill/ion_tables.h"
#include "runtime/table.h"

namespace formdrill {

inline constexpr int kFieldColumns = 18;                 // width of an answer field
inline constexpr int kOpen = 6, kRight = 4, kWrong = 2;  // entry colours

struct AnswerSet {
  rt::Table1<std::string, kQuestions> KAINAM, KAI, KAITO;
  rt::Table1<int, kQuestions> CLR, SEIGO;

  // FieldEditState
  int IX = 1, IY = 1, TNO = 1;
  std::string SIKI, TAS, CHG;
  int FLOW = 0;

  // A new set: entries empty and open, the cursor on question 1, the buffers empty.
  void Renew();
  void FieldNumber() { TNO = (IX - 1) * 5 + IY; }
  // Text place of the current field.
  int FieldCol() const { return (IX - 1) * 40 + 22; }
  int FieldRow() const { return (IY - 1) * 3 + 5; }

  void CommitEntry();
  void ClearField();
  // Removes the last character, a pending letter included; false when there was none.
  bool DeleteChar();
  // Switches the case of the pending letter; false when no letter is pending.
  bool ToggleCase();
  void FieldFullCheck();
  void AcceptOpenParen();
  void AcceptCloseParen();
  void AcceptDigit(char digit);
  // Commits a pending letter and makes `letter` (ASCII) the pending one, in full width.
  void AcceptLetter(char letter);

  // The cursor steps (the drill erases and draws the box around them); each leaves SIKI
  // holding the new field's entry.
  void CursorNext();
  void CursorPrev();
  void CursorUp();
  void CursorDown();

  // Grades question n byte for byte: green and locked when right, red otherwise.
  bool Judge(int n);

 private:
  void Arrived();
  void Accept(const std::string& ch);
};

}  // namespace formdrill
