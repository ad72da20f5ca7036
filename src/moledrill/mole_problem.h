// The mole drill's built-in records and the arithmetic of one problem: from the amount index
// KOU and the molar mass, the rounded molecule count (mantissa and power of ten), the moles
// derived back from it (MOL1 rounded, MOL2 unrounded), the two accepted texts of each of the
// five answer fields, their widths KETA and their places on the problem screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/real.h"
#include "runtime/records.h"

namespace mole {

using rt::Sng;

inline constexpr int kFields = 5;

// The drill's records in reading order: the 14 title glyph codes, the 3 introduction lines,
// the substance rows (name, formula, molar mass) up to the name "END", the 4 atomic-mass lines.
std::vector<rt::RecordTable> BuiltInRecords();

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

}  // namespace mole
