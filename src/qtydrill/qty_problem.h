// Making a quantities problem: the reaction's columns, the one given cell, the amount of
// reaction (a tenth of a mole that the reaction has not had before in this run) and the
// accepted one-decimal text of every cell of the quantity table.
#pragma once

#include <string>

#include "framework/numeric_drill.h"
#include "qtydrill/qty_tables.h"

namespace qtydrill {

// The one-decimal answer text of a value that is not negative (fw::OneDecimalText of its
// number-to-text form): 0.25 -> "0.3", 16 -> "16.0".
std::string OneDecimalText(Sng x);

// The per-problem values (emptied before every problem).
struct QtyProblem {
  int MODE1 = 0, MODE2 = 0;  // column and row of the given cell
  int HKAZ = 0, SKAZ = 0, MKAZ = 0;
  int KOU = 0;
  Sng MOL = 0;
  rt::Table1<std::string, 10> SIKI, KEI;
  rt::Table1<int, 10> KEIS;
  rt::Table1<Sng, 10> TAIS, RYOU;
  rt::Table2<int, 10, 3> IMOD;
  rt::Table3<std::string, 10, 3, 2> KAI;
};

// Amounts already given per reaction: ANS(r, a) = 1 once reaction r had a tenths of a mole.
using UsedAmounts = rt::Table2<int, 30, 9>;

// The given row and reaction of entry n go in first; u_column is the generator's value after
// the pick's draw, u_amount the first value after the second clock seed.
void BuildQtyProblem(const QtyTables& t, int n, Sng u_column, Sng u_amount, UsedAmounts& ANS,
                     QtyProblem& p);

}  // namespace qtydrill
