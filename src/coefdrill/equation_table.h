// The coefficient drill's built-in records (the title glyphs and introduction, then the table
// of 65 equations ending with "終了") and the equation table as LoadTables fills it: for each
// equation its description and, per side, the coefficient and formula of every substance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/records.h"
#include "runtime/table.h"

namespace coef {

// Title records first (15 glyph codes, 2 introduction lines), then the table "equations".
std::vector<rt::RecordTable> BuiltInRecords();

struct EquationTable {
  // Reads the table "equations" to its "終了"; expects HNUM and SNUM all zero.
  void LoadTables(rt::Records& records);

  rt::Table1<std::string, 100> TITL;
  rt::Table1<int16_t, 100> HNUM, SNUM;
  rt::Table2<int16_t, 100, 5> HKS, SKS;
  rt::Table2<std::string, 100, 5> HSI, SSI;
  rt::Table1<int16_t, 100> SUMI;  // 1 once the equation has been asked
  int16_t MMAX = 0;
};

}  // namespace coef
