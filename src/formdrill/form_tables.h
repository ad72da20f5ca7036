// formdrill's built-in material: the title records, the cation and anion tables, the ten
// question labels, the pool of every cation-anion pair and the list of pairs never asked,
// read into FormTables; only the used flags SUMI change afterwards.
#pragma once

#include <string>
#include <vector>

#include "runtime/records.h"
#include "runtime/table.h"

namespace formdrill {

inline constexpr int kIons = 15;    // capacity of each ion table
inline constexpr int kPairs = 300;  // capacity of the pair pool
inline constexpr int kQuestions = 10;

// The records of the program, in reading order: the title's glyph codes and introduction
// lines first, then the ion tables, the question labels and the exclusion list.
std::vector<rt::RecordTable> FormRecords();

struct FormTables {
  // Cations: charge, name part, ion name, formula, polyatomic flag.
  rt::Table1<int, kIons> PK, PTAGEN;
  rt::Table1<std::string, kIons> PION, PIHYO, PI;
  int PIMAX = 0;
  // Anions: charge (positive), compound-name part, ion name, formula, polyatomic flag.
  rt::Table1<int, kIons> MK, MTAGEN;
  rt::Table1<std::string, kIons> MION, MIHYO, MI;
  int MIMAX = 0;
  // Question labels ① to ⑩.
  rt::Table1<std::string, kQuestions> TOI;
  // Pair n is cation PBANTI(n) with anion MBANTI(n); MAX pairs in all.
  rt::Table1<int, kPairs> PBANTI, MBANTI;
  int MAX = 0;
  // 1 = the pair of cation i and anion j is used or never asked.
  rt::Table2<int, kIons, kIons> SUMI;
};

// LoadTables: fills everything but SUMI from the records' ion tables and labels.
void ReadFormTables(rt::Records& records, FormTables& t);
// LoadExclusions: marks every pair of the exclusion list as used.
void ReadExclusions(rt::Records& records, FormTables& t);
// Pairs still askable (SUMI = 0).
int Askable(const FormTables& t);

// 1 when the formula holds more than one capital letter (full-width letters counted as
// their ASCII forms): "ＮＨ4" and "ＯＨ" are polyatomic, "Ｃｌ" is not.
int Polyatomic(const std::string& formula_sjis);

}  // namespace formdrill
