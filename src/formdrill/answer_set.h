// The current set of ten questions and the state of the formula editor over it: the names,
// the expected formulas, the entries with their colours and locks, the cursor field and the
// edit buffers (committed text SIKI, pending character TAS, the pending letter's ASCII form
// CHG). The routines here change the state only; the drill shows the result.
#pragma once

#include <string>

#include "formdrill/form_tables.h"
#include "framework/drill.h"
#include "platform/colors.h"
#include "runtime/table.h"

namespace formdrill {

inline constexpr int kFieldColumns = 18;  // width of an answer field
inline constexpr int kOpen = pc98::color::kYellow, kRight = pc98::color::kGreen,
                     kWrong = pc98::color::kRed;  // entry colours

// Where question n stands on the problem screen: questions 1-5 in the left half, 6-10 in the
// right one, a row every three text rows from row 5. Its label is at QuestionCol(n), the
// name two columns on, the answer field at FieldCol(n).
inline int QuestionCol(int n) { return n <= 5 ? 0 : 40; }
inline int FieldCol(int n) { return QuestionCol(n) + 22; }
inline int FieldRow(int n) { return (n - 1) % 5 * 3 + 5; }
// The row of the columns' captions above the questions ("化　合　物", "化　学　式").
inline constexpr int kCaptionRow = 3;
// The frame around field n (the cursor box), in text cells of the window (0,0)-(80,20): from
// the line above the field's row to the line below it.
inline fw::FieldFrame FieldRect(int n) {
  const double x1 = FieldCol(n), y1 = FieldRow(n) - 1;
  return {x1, y1, x1 + kFieldColumns, y1 + 3};
}

struct AnswerSet {
  rt::Table1<std::string, kQuestions> KAINAM, KAI, KAITO;
  rt::Table1<int, kQuestions> CLR, SEIGO;

  // FieldEditState
  int IX = 1, IY = 1;
  std::string SIKI, TAS, CHG;
  int FLOW = 0;

  // The question of the current field: IX is its column of questions, IY its place in it.
  int TNO() const { return (IX - 1) * 5 + IY; }

  // A new set: entries empty and open, the cursor on question 1, the buffers empty.
  void Renew();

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
