// Splitting a formula into its element symbols and the atoms of each (FormulaParser), and the
// width a formula takes on the screen (FormulaWidth). Symbols are whatever the scan cuts out:
// a character, with a following character that is neither a subscript digit 2-9 nor a capital.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/sjis.h"
#include "runtime/table.h"

namespace coefdrill {

struct FormulaParser {
  // Reads DUMY into GMAX, G and GK (all work tables emptied first).
  void Run();

  std::string DUMY;  // the formula (Shift-JIS)
  int16_t GMAX = 0;
  rt::Table1<std::string, 10> G;  // distinct symbols, in order of first occurrence
  rt::Table1<int16_t, 10> GK;     // atoms of each
  std::string G0;                 // the formula with its group written out
  rt::Table1<std::string, 50> GEN;
  rt::Table1<std::string, 200> GJUN;
  rt::Table1<int16_t, 50> ICK;

 private:
  std::string open_ = rt::Sjis("（"), close_ = rt::Sjis("）");
};

// Single-byte characters count one column, double-byte characters two.
int16_t FormulaWidth(const std::string& formula);

}  // namespace coefdrill
