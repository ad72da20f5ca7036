/*
 * Keeps each field's entry in two parts, the committed text in KAITO and one pending character in
 * TAS, so that a letter can still change case. A new character first pushes the pending one into
 * KAITO and then takes its place. SIKI mirrors the current field's committed text and is reloaded
 * on cursor moves, which leave TAS alone, so callers run CommitEntry before moving or grading.
 */
#include "formdrill/answer_set.h"

#include "formdrill/formula.h"
#include "runtime/sjis.h"

namespace formdrill {

void AnswerSet::Renew() {
  KAI.Fill("");
  KAITO.Fill("");
  CLR.Fill(0);
  SEIGO.Fill(0);
  for (int n = 1; n <= kQuestions; ++n) CLR(n) = kOpen;
  IX = 1;
  IY = 1;
  SIKI.clear();
  TAS.clear();
  CHG.clear();
}

// Appends to SIKI without rereading KAITO, so SIKI must already hold this field's entry.
void AnswerSet::CommitEntry() {
  SIKI += TAS;
  KAITO(TNO()) = SIKI;
  TAS.clear();
  CHG.clear();
}

void AnswerSet::ClearField() {
  SIKI.clear();
  TAS.clear();
  CHG.clear();
  KAITO(TNO()).clear();
  CLR(TNO()) = kOpen;
  SEIGO(TNO()) = 0;
}

// Joining the pending character first makes it the one removed. Counting characters instead of
// bytes takes a double-byte letter away whole.
bool AnswerSet::DeleteChar() {
  SIKI = KAITO(TNO()) + TAS;
  if (SIKI.empty()) return false;
  SIKI = rt::Left(SIKI, rt::CharCount(SIKI) - 1);
  CLR(TNO()) = kOpen;
  SEIGO(TNO()) = 0;
  KAITO(TNO()) = SIKI;
  TAS.clear();
  CHG.clear();
  return true;
}

bool AnswerSet::ToggleCase() {
  if (CHG.empty()) return false;
  SIKI = KAITO(TNO());
  char c = CHG[0];
  if (c >= 'A' && c <= 'Z') {
    c = static_cast<char>(c + 32);
  } else if (c >= 'a' && c <= 'z') {
    c = static_cast<char>(c - 32);
  }
  CHG = std::string(1, c);
  TAS = rt::ToFullWidth(CHG);
  return true;
}

// FLOW is only a flag for the caller. At 17 columns a two-column letter still fits the rule, so an
// entry can reach 19.
void AnswerSet::FieldFullCheck() {
  FLOW = 0;
  SIKI = KAITO(TNO());
  if (FormulaWidth(SIKI + TAS) >= kFieldColumns) FLOW = 1;
}

void AnswerSet::Accept(const std::string& ch) {
  SIKI += TAS;
  KAITO(TNO()) = SIKI;
  TAS = ch;
  CLR(TNO()) = kOpen;
  SEIGO(TNO()) = 0;
}

void AnswerSet::AcceptOpenParen() { Accept(kParenOpen); }
void AnswerSet::AcceptCloseParen() { Accept(kParenClose); }
void AnswerSet::AcceptDigit(char digit) { Accept(std::string(1, digit)); }

void AnswerSet::AcceptLetter(char letter) {
  CLR(TNO()) = kOpen;
  SEIGO(TNO()) = 0;
  SIKI = KAITO(TNO()) + TAS;
  KAITO(TNO()) = SIKI;
  CHG = std::string(1, letter);
  TAS = rt::ToFullWidth(CHG);
}

void AnswerSet::Arrived() { SIKI = KAITO(TNO()); }

void AnswerSet::CursorNext() {
  IX = IX == 2 ? 1 : IX + 1;
  Arrived();
}

void AnswerSet::CursorPrev() {
  IX = IX == 1 ? 2 : IX - 1;
  Arrived();
}

// Leaving the top row enters the other column at the bottom: 1 goes to 10, and 6 to 5.
void AnswerSet::CursorUp() {
  if (--IY == 0) {
    IY = 5;
    IX = 3 - IX;
  }
  Arrived();
}

void AnswerSet::CursorDown() {
  if (++IY == 6) {
    IY = 1;
    IX = 3 - IX;
  }
  Arrived();
}

bool AnswerSet::Judge(int n) {
  const bool right = KAITO(n) == KAI(n);
  CLR(n) = right ? kRight : kWrong;
  SEIGO(n) = right ? 1 : 0;
  return right;
}

}  // namespace formdrill
