// coefdrill's built-in material: the title records (glyphs and introduction) and the table of
// 65 equations ending with "終了", read once into CoefTables: for each equation its
// description and, per side, the coefficient and formula of every substance. The pool is the
// table itself, one entry per equation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/records.h"
#include "runtime/table.h"

namespace coefdrill {

// Title records first (15 glyph codes, 2 introduction lines), then the table "Equations".
std::vector<rt::RecordTable> CoefRecords();

struct CoefTables {
  rt::Table1<std::string, 100> TITL;
  rt::Table1<int16_t, 100> HNUM, SNUM;
  rt::Table2<int16_t, 100, 5> HKS, SKS;
  rt::Table2<std::string, 100, 5> HSI, SSI;
  rt::Table1<int16_t, 100> SUMI;  // 1 once the equation has been asked
  int16_t MMAX = 0;
};

// LoadTables: reads the table "Equations" to its "終了"; expects HNUM and SNUM all zero.
void ReadCoefTables(rt::Records& records, CoefTables& t);

}  // namespace coefdrill
