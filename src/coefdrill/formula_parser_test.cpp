#include "coefdrill/formula_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/sjis.h"

namespace coefdrill {
namespace {

using Counts = std::vector<std::pair<std::string, int>>;

Counts Parse(const std::string& utf8, std::string* g0 = nullptr) {
  FormulaParser p;
  p.DUMY = rt::Sjis(utf8);
  p.Run();
  if (g0 != nullptr) *g0 = rt::Utf8(p.G0);
  Counts out;
  for (int k = 1; k <= p.GMAX; ++k) out.emplace_back(rt::Utf8(p.G(k)), p.GK(k));
  return out;
}

TEST(FormulaParser, SplitsTheTablesFormulasIntoSymbolsAndAtoms) {
  struct Case {
    const char* formula;
    const char* g0;
    Counts counts;
  };
  const std::vector<Case> cases = {
      {"Ｈ2ＳＯ4", "Ｈ2ＳＯ4", {{"Ｈ", 2}, {"Ｓ", 1}, {"Ｏ", 4}}},
      {"ＣＨ3ＣＯＯＨ", "ＣＨ3ＣＯＯＨ", {{"Ｃ", 2}, {"Ｈ", 4}, {"Ｏ", 2}}},
      {"Ｃａ（ＯＨ）2", "ＣａＯＨＯＨ", {{"Ｃａ", 1}, {"Ｏ", 2}, {"Ｈ", 2}}},
      {"（ＣＨ3ＣＯＯ）2Ｐｂ",
       "ＣＨ3ＣＯＯＣＨ3ＣＯＯＰｂ",
       {{"Ｃ", 4}, {"Ｈ", 6}, {"Ｏ", 4}, {"Ｐｂ", 1}}},
      {"Ａｌ2（ＳＯ4）3", "Ａｌ2ＳＯ4ＳＯ4ＳＯ4", {{"Ａｌ", 2}, {"Ｓ", 3}, {"Ｏ", 12}}},
      {"Ｃ2Ｈ5ＯＨ", "Ｃ2Ｈ5ＯＨ", {{"Ｃ", 2}, {"Ｈ", 6}, {"Ｏ", 1}}},
  };
  for (const Case& c : cases) {
    std::string g0;
    EXPECT_EQ(Parse(c.formula, &g0), c.counts) << c.formula;
    EXPECT_EQ(g0, c.g0) << c.formula;
  }
}

TEST(FormulaParser, FollowsTheScanRulesOutsideTheNotation) {
  const std::vector<std::pair<const char*, Counts>> cases = {
      // 0 and 1 are no subscripts: second character of a symbol, or a symbol of their own.
      {"Ｈ1", {{"Ｈ1", 1}}},
      {"Ｎａ1", {{"Ｎａ", 1}, {"1", 1}}},
      // A small letter belongs to a symbol only as its second character.
      {"Ｈ2ｏ", {{"Ｈ", 2}, {"ｏ", 1}}},
      {"Ｃｌｌ", {{"Ｃｌ", 1}, {"ｌ", 1}}},
      // Two digits in a row add up; a full-width digit counts like a half-width one.
      {"Ｏ22", {{"Ｏ", 3}}},
      {"Ｈ２Ｏ", {{"Ｈ", 2}, {"Ｏ", 1}}},
      // A digit before the first symbol counts nothing.
      {"２Ｈ", {{"Ｈ", 1}}},
      // "Ｃ" and "Ｃｌ" are different elements; order is that of first occurrence.
      {"ＣＣｌ4", {{"Ｃ", 1}, {"Ｃｌ", 4}}},
      // Malformed groups: unclosed, or closed without a multiplier.
      {"Ｃａ（ＯＨ", {{"Ｃａ", 1}, {"（", 1}, {"Ｏ", 1}, {"Ｈ", 1}}},
      {"Ｃａ（ＯＨ）", {{"Ｃａ", 1}, {"Ｏ", 1}, {"Ｈ", 1}}},
  };
  for (const auto& [formula, counts] : cases) EXPECT_EQ(Parse(formula), counts) << formula;
}

TEST(FormulaParser, StartsEveryFormulaAfresh) {
  FormulaParser p;
  p.DUMY = rt::Sjis("（ＣＨ3ＣＯＯ）2Ｐｂ");
  p.Run();
  p.DUMY = rt::Sjis("Ｎ2");
  p.Run();
  ASSERT_EQ(p.GMAX, 1);
  EXPECT_EQ(p.GK(1), 2);
  EXPECT_EQ(p.G(2), "");
  EXPECT_EQ(p.GEN(3), "");
}

TEST(FormulaWidth, CountsFullWidthCharactersTwice) {
  EXPECT_EQ(FormulaWidth(rt::Sjis("Ｈ2Ｏ")), 5);
  EXPECT_EQ(FormulaWidth(rt::Sjis("Ｃｕ（ＮＯ3）2")), 14);
}

}  // namespace
}  // namespace coefdrill
