/*
 * Checks the loaded material against fixed expectations: table contents and flags first, then the
 * numbering of the pair pool, then the askable pairs left once the exclusions are applied. The
 * fixture gives each test its own records and tables, so flags set by one test cannot reach
 * another.
 */
#include "formdrill/form_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/sjis.h"

namespace formdrill {
namespace {

class FormTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ReadFormTables(records, t); }
  rt::Records records{FormRecords()};
  FormTables t;
};

TEST_F(FormTablesTest, LoadsBothTablesWithTheirPolyatomicFlags) {
  EXPECT_EQ(t.PIMAX, 15);
  EXPECT_EQ(t.MIMAX, 15);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(t.PTAGEN(i), i == 6 ? 1 : 0) << "cation " << i;
  const std::set<int> polyatomic = {1, 6, 7, 9, 11, 12, 13, 14, 15};
  for (int j = 1; j <= 15; ++j)
    EXPECT_EQ(t.MTAGEN(j), polyatomic.count(j) ? 1 : 0) << "anion " << j;
  EXPECT_EQ(rt::Utf8(t.PIHYO(11)), "銅（Ⅰ）イオン");
  EXPECT_EQ(rt::Utf8(t.MIHYO(1)), "水酸化物イオン");
  EXPECT_EQ(rt::Utf8(t.MION(1)), "水酸化");
  EXPECT_EQ(t.PI(6), rt::Sjis("ＮＨ") + "4");
  EXPECT_EQ(t.MK(12), 3);
  EXPECT_EQ(rt::Utf8(t.TOI(10)), "⑩");
}

TEST_F(FormTablesTest, PoolIsCationMajor) {
  // 15 cations times 15 anions give 225. Pair n is (cation - 1) * 15 + anion, so cation 8 with
  // anion 7 is 7 * 15 + 7 = 112.
  EXPECT_EQ(t.MAX, 225);
  const struct {
    int n, cation, anion;
  } cases[] = {{1, 1, 1}, {16, 2, 1}, {112, 8, 7}, {225, 15, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(t.PBANTI(c.n), c.cation) << "pair " << c.n;
    EXPECT_EQ(t.MBANTI(c.n), c.anion) << "pair " << c.n;
  }
}

TEST_F(FormTablesTest, ExclusionsLeave171AskablePairsWithTheCountsPerCation) {
  // Counted before the exclusions are read; the drop from 225 to 171 means that the list marks 54
  // distinct pairs.
  EXPECT_EQ(Askable(t), 225);
  ReadExclusions(records, t);
  EXPECT_EQ(Askable(t), 171);
  const int per_cation[] = {10, 11, 15, 15, 12, 12, 10, 14, 13, 11, 6, 10, 11, 9, 12};
  for (int i = 1; i <= 15; ++i) {
    int askable = 0;
    for (int j = 1; j <= 15; ++j) askable += t.SUMI(i, j) == 0;
    EXPECT_EQ(askable, per_cation[i - 1]) << "cation " << i;
  }
  EXPECT_EQ(t.SUMI(8, 14), 1) << "calcium hydrogensulfate is never asked";
  EXPECT_EQ(t.SUMI(8, 13), 0) << "calcium hydrogencarbonate is askable";
}

}  // namespace
}  // namespace formdrill
