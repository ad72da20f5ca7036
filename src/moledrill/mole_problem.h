// Making a mole problem: the substance and the given kind of the picked entry, and from the
// amount index KOU and the molar mass the rounded molecule count (mantissa and power of ten),
// the moles derived back from it (MOL1 rounded, MOL2 unrounded), the two accepted texts of
// each of the five answer fields, their widths KETA and their places on the problem screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "moledrill/mole_tables.h"
#include "runtime/real.h"
#include "runtime/table.h"

namespace moledrill {

inline constexpr int kFields = 5;

// KOU from the generator's value u: floor(u x 100), and 1 in place of 0.
Sng AmountIndex(Sng u);

// Everything MakeProblem derives from KOU and the molar mass RYOU. Arrays run 1..5 (index 0
// unused); KAI[i][v] with v = 1, 2.
struct Answers {
  Sng MOL, KOSU, MOL2, MOL1;
  std::string SISU;  // "22", "23" or "24"
  std::array<std::array<std::string, 3>, kFields + 1> KAI;
  std::array<int, kFields + 1> KETA{};
};
Answers MakeAnswers(Sng KOU, Sng RYOU);

// Where field i (1..5) stands: its text place and its box in the screen's window units.
struct FieldPlace {
  int XITI, YITI;
  int LX1, LY1, LX2, LY2;
};
FieldPlace PlaceOf(int field, int keta);

// Width in text columns of the heading "第<IM>問　<BUTU>（<SIKI>）について空欄の値を求めよ"
// (Shift-JIS texts): LF.
int HeadingWidth(const std::string& IM, const std::string& BUTU, const std::string& SIKI);

// The per-problem values (emptied before every problem); tables run over the fields 1..5.
struct MoleProblem {
  std::string BUTU, SIKI, SISU;  // substance name and formula, power of ten of the count
  Sng RYOU = 0;                  // molar mass
  int MODE = 0;                  // given kind: 1 moles, 2 count, 3 volume, 4 mass
  Sng KOU = 0, MOL = 0, KOSU = 0, MOL2 = 0, MOL1 = 0, VOL = 0, WEI = 0;
  rt::Table2<std::string, kFields, 2> KAI;
  rt::Table1<int, kFields> IMOD, KETA, XITI, YITI, LX1, LY1, LX2, LY2;
};

// Entry n of the pool goes in; u_amount is the first generator value after the second clock
// seed.
void BuildMoleProblem(const MoleTables& t, int n, Sng u_amount, MoleProblem& p);

}  // namespace moledrill
