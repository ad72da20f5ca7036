/*
 * Checks names, formulas and screen widths against texts written in ASCII, which Shown converts to
 * the drill's own characters. Selected pairs are tested first with all three values, then the
 * complete 15 by 15 grid of formulas, then the names. The expected formulas are spelled out by
 * charge group instead of being computed, so a mistake in the cross rule is not repeated in the
 * expectation.
 */
#include "formdrill/formula.h"

#include <gtest/gtest.h>

#include "runtime/sjis.h"

namespace formdrill {
namespace {

// A formula written in ASCII ("Al2(SO4)3") as the drill shows it: full-width letters,
// single-byte digits, the one-column parentheses.
std::string Shown(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    if (c == '(') {
      out += kParenOpen;
    } else if (c == ')') {
      out += kParenClose;
    } else if (c >= '0' && c <= '9') {
      // Digits pass through unchanged because CrossRule also writes them as single bytes; a
      // full-width digit would fail the comparison and count two columns.
      out += c;
    } else {
      out += rt::ToFullWidth(std::string(1, c));
    }
  }
  return out;
}

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override { ReadFormTables(records, t); }
  rt::Records records{FormRecords()};
  FormTables t;
};

TEST_F(FormulaTest, WorkedExamples) {
  // Widths count 2 for a letter and 1 for a digit or parenthesis. Al2(SO4)3 has four letters,
  // three digits and two parentheses: 8 + 3 + 2 = 13.
  const struct {
    int p, m;
    const char* name;
    const char* formula;
    int width;
  } cases[] = {
      {3, 2, "塩化ナトリウム", "NaCl", 8},
      {3, 7, "酢酸ナトリウム", "CH3COONa", 15},
      {1, 7, "酢酸", "CH3COOH", 13},
      {1, 9, "硫酸", "H2SO4", 8},
      {1, 8, "硫化水素", "H2S", 5},
      {7, 1, "水酸化マグネシウム", "Mg(OH)2", 11},
      {7, 9, "硫酸マグネシウム", "MgSO4", 9},
      {6, 9, "硫酸アンモニウム", "(NH4)2SO4", 13},
      {6, 12, "リン酸アンモニウム", "(NH4)3PO4", 13},
      {10, 9, "硫酸アルミニウム", "Al2(SO4)3", 13},
      {10, 12, "リン酸アルミニウム", "AlPO4", 9},
      {10, 7, "酢酸アルミニウム", "(CH3COO)3Al", 18},
      {14, 10, "酸化鉄（Ⅲ）", "Fe2O3", 8},
      {8, 12, "リン酸カルシウム", "Ca3(PO4)2", 13},
      {1, 6, "硝酸", "HNO3", 7},
      {1, 2, "塩化水素", "HCl", 6},
      {6, 7, "酢酸アンモニウム", "CH3COONH4", 16},
      {12, 1, "水酸化銅（Ⅱ）", "Cu(OH)2", 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::Utf8(CompoundName(t, c.p, c.m)), c.name) << c.p << "," << c.m;
    const std::string kai = CrossRule(t, c.p, c.m);
    EXPECT_EQ(kai, Shown(c.formula)) << c.name;
    EXPECT_EQ(FormulaWidth(kai), c.width) << c.name;
  }
}

// Every pair: the formulas by the charges of the cation, with X for its symbol.
TEST_F(FormulaTest, AllPairsFollowTheCrossRule) {
  // The rows are in anion order, so index m - 1 belongs to anion m. The position of X also shows
  // that acetate, anion 7, comes before the cation.
  const std::vector<std::string> charge1 = {"XOH",   "XCl",     "XBr",   "XI",    "XF",
                                            "XNO3",  "CH3COOX", "X2S",   "X2SO4", "X2O",
                                            "X2CO3", "X3PO4",   "XHCO3", "XHSO4", "X2SO3"};
  // Ammonium has charge 1 as well but is polyatomic, so it needs rows of its own: parentheses
  // appear as soon as the anion's charge is not 1.
  const std::vector<std::string> ammonium = {"XOH",     "XCl",     "XBr",   "XI",      "XF",
                                             "XNO3",    "CH3COOX", "(X)2S", "(X)2SO4", "(X)2O",
                                             "(X)2CO3", "(X)3PO4", "XHCO3", "XHSO4",   "(X)2SO3"};
  const std::vector<std::string> charge2 = {
      "X(OH)2", "XCl2", "XBr2", "XI2",      "XF2",      "X(NO3)2",  "(CH3COO)2X", "XS",
      "XSO4",   "XO",   "XCO3", "X3(PO4)2", "X(HCO3)2", "X(HSO4)2", "XSO3"};
  const std::vector<std::string> charge3 = {
      "X(OH)3",   "XCl3", "XBr3",     "XI3",  "XF3",      "X(NO3)3",  "(CH3COO)3X", "X2S3",
      "X2(SO4)3", "X2O3", "X2(CO3)3", "XPO4", "X(HCO3)3", "X(HSO4)3", "X2(SO3)3"};
  const struct {
    const char* symbol;
    const std::vector<std::string>* rows;
  } cations[] = {{"H", &charge1},  {"Li", &charge1},   {"Na", &charge1}, {"K", &charge1},
                 {"Ag", &charge1}, {"NH4", &ammonium}, {"Mg", &charge2}, {"Ca", &charge2},
                 {"Ba", &charge2}, {"Al", &charge3},   {"Cu", &charge1}, {"Cu", &charge2},
                 {"Fe", &charge2}, {"Fe", &charge3},   {"Zn", &charge2}};
  // The start values lie outside the possible widths, so the first formula replaces both.
  int narrowest = 99, widest = 0;
  for (int p = 1; p <= 15; ++p) {
    for (int m = 1; m <= 15; ++m) {
      std::string ascii = (*cations[p - 1].rows)[m - 1];
      // Each row holds exactly one X, and only that letter is replaced: "(X)2SO4" with NH4 becomes
      // "(NH4)2SO4". A row without an X would make replace throw.
      ascii.replace(ascii.find('X'), 1, cations[p - 1].symbol);
      const std::string kai = CrossRule(t, p, m);
      EXPECT_EQ(kai, Shown(ascii)) << "cation " << p << ", anion " << m;
      const int w = FormulaWidth(kai);
      narrowest = std::min(narrowest, w);
      widest = std::max(widest, w);
      if (m == 7 && t.PK(p) > 1) {
        // The acetate group takes 11 columns, its parentheses 2 and its count 1. The cations with
        // a charge above 1 have two-letter symbols, 4 columns, which makes 18.
        EXPECT_EQ(w, 18) << ascii;
      }
    }
  }
  EXPECT_EQ(narrowest, 4);
  EXPECT_EQ(widest, 18);
  // The narrowest formulas are two one-letter symbols side by side with no count.
  for (const char* four : {"HI", "HF", "KI", "KF"}) EXPECT_EQ(FormulaWidth(Shown(four)), 4);
}

TEST_F(FormulaTest, NamesPutTheAnionFirstAndNameTheAcidsOfHydrogen) {
  const char* hydrogen[] = {"水酸化水素", "塩化水素", "臭化水素",     "ヨウ化水素",   "フッ化水素",
                            "硝酸",       "酢酸",     "硫化水素",     "硫酸",         "酸化水素",
                            "炭酸水素",   "リン酸",   "炭酸水素水素", "硫酸水素水素", "亜硫酸"};
  // Five of these are acid names; the other ten follow the general rule, even where that repeats
  // 水素.
  for (int m = 1; m <= 15; ++m) EXPECT_EQ(rt::Utf8(CompoundName(t, 1, m)), hydrogen[m - 1]);
  int widest = 0;
  // Starts at 2 because hydrogen's acid names do not follow the plain joining of the two parts.
  for (int p = 2; p <= 15; ++p) {
    for (int m = 1; m <= 15; ++m) {
      const std::string name = CompoundName(t, p, m);
      EXPECT_EQ(name, t.MION(m) + t.PION(p));
      widest = std::max(widest, rt::DisplayWidth(name));
    }
  }
  EXPECT_EQ(widest, 20) << "the name column is 20 columns wide";
  EXPECT_EQ(rt::DisplayWidth(CompoundName(t, 6, 13)), 20) << "炭酸水素アンモニウム";
}

}  // namespace
}  // namespace formdrill
