// moledrill's built-in material: the title records, the substance table (20 substances with
// formula and molar mass) and the atomic-mass lines, read once into MoleTables, with the pool
// of 80 problems built from the substances (four kinds of given quantity per substance).
#pragma once

#include <string>
#include <vector>

#include "runtime/real.h"
#include "runtime/records.h"
#include "runtime/table.h"

namespace moledrill {

using rt::Sng;

// The drill's records in reading order: the 14 title glyph codes and the 3 introduction lines
// ("Title"), the substance rows (name, formula, molar mass) up to the name "END"
// ("Substances"), the 4 atomic-mass lines ("AtomicMass").
std::vector<rt::RecordTable> BuiltInRecords();

struct MoleTables {
  rt::Table1<std::string, 4> TANI;  // unit captions of the four quantity rows
  rt::Table1<std::string, 4> GEN;   // atomic-mass lines
  rt::Table1<std::string, 50> MNAM, MONO;
  rt::Table1<Sng, 50> BUN;  // molar mass, g/mol
  int BMAX = 0;
  // The pool: substance and given kind of entry n, its used flag, the pool size.
  rt::Table1<int, 200> MSU, PTAN, SUMI;
  int MMAX = 0;
};

// LoadTables: reads the substances and the atomic-mass lines, each from its label, and leaves
// the cursor behind the atomic-mass lines.
void ReadMoleTables(rt::Records& records, MoleTables& t);

}  // namespace moledrill
