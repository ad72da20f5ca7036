// qtydrill's built-in material: the title records, the atomic-mass lines, the substance table
// (20 gases and vapours with formula and molar mass) and the reaction table (13 balanced
// equations over them), read once into QtyTables, with the pool of 39 problems built from
// the reactions (three kinds of given quantity per reaction).
#pragma once

#include <string>
#include <vector>

#include "runtime/real.h"
#include "runtime/records.h"
#include "runtime/table.h"

namespace qtydrill {

using rt::Sng;

// The records in reading order: title glyph codes and introduction lines ("Title"),
// atomic-mass lines ("AtomicMass"), substances ("Substances"), reactions ("Reactions").
std::vector<rt::RecordTable> QtyRecords();

struct QtyTables {
  rt::Table1<std::string, 3> TANI;  // unit captions of the three quantity rows
  rt::Table1<std::string, 4> GEN;   // atomic-mass lines
  rt::Table1<std::string, 30> MNAM, MONO;
  rt::Table1<Sng, 30> BUN;  // molar mass, g/mol
  rt::Table1<int, 30> HNUM, SNUM;
  rt::Table2<int, 30, 10> HKS, HSI, SKS, SSI;
  int BMAX = 0;
  // The pool: reaction and given kind of entry n, its used flag, the pool size.
  rt::Table1<int, 100> MSU, PTAN, SUMI;
  int MMAX = 0;
};

// LoadTables: reads the atomic-mass lines, then the substances and the reactions that follow
// them, each table from its label, and leaves the cursor behind the reaction records.
void ReadQtyTables(rt::Records& records, QtyTables& t);

}  // namespace qtydrill
