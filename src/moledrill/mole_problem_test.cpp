/*
 * Checks the mole problem from its records to the screen: the built-in rows, the tables read from
 * them, the problem built for a pool entry, and the answer texts, field places and heading width.
 * The answers are tested twice, against a rule in whole-number arithmetic for 99 amounts of each
 * substance and against literal texts. Records are read through one moving cursor, so the reading
 * tests depend on the order of the items.
 */
#include "moledrill/mole_problem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/records.h"
#include "runtime/sjis.h"

namespace moledrill {
namespace {

struct Substance {
  std::string name, formula;
  Sng mass;
};

// Reads the records as the drill does: past the title items to the substance rows.
std::vector<Substance> ReadSubstances(rt::Records& r) {
  // The cursor moves one item at a time, so the 14 glyph codes and 3 introduction lines must be
  // read off before the first name.
  for (int i = 0; i < 14; ++i) r.ReadInt();
  for (int i = 0; i < 3; ++i) r.ReadText();
  std::vector<Substance> rows;
  for (;;) {
    std::string name = r.ReadText();
    // END stands alone, without formula or mass; reading on past it would take the atomic-mass
    // lines for them.
    if (name == "END") break;
    std::string formula = r.ReadText();
    rows.push_back({name, formula, r.ReadSng()});
  }
  return rows;
}

TEST(MoleRecords, HoldTitleSubstancesToEndAndAtomicMasses) {
  rt::Records r(BuiltInRecords());
  EXPECT_EQ(r.ReadInt(), 0x2121);
  EXPECT_EQ(r.ReadInt(), 0x234D);
  // Back to the first record, because ReadSubstances counts its 17 title items from there.
  r.Restore();
  const auto rows = ReadSubstances(r);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0].name, rt::Sjis("水素"));
  EXPECT_EQ(rows[12].formula, rt::Sjis("ＨＣｌ"));
  EXPECT_EQ(rows[12].mass, Sng(36.5));
  EXPECT_EQ(rows[13].formula, rt::Sjis("Ｃ4Ｈ10"));
  // Full-width letters take 2 columns and the plain digits 1: 2 + 1 + 2 + 2 = 7.
  EXPECT_EQ(rt::DisplayWidth(rows[13].formula), 7);
  EXPECT_EQ(rows[19].name, rt::Sjis("フッ化水素"));
  const std::vector<std::string> gen = {"Ｈ＝１    Ｃ＝１２", "Ｎ＝１４  Ｏ＝１６",
                                        "Ｆ＝１９  Ｓ＝３２", "Ｃｌ＝３５．５"};
  // No Restore here: the cursor stands just behind END, where these lines follow.
  for (const auto& line : gen) EXPECT_EQ(r.ReadText(), rt::Sjis(line));
  EXPECT_EQ(rt::DisplayWidth(rt::Sjis(gen[0])), 18);
}

// The tables as LoadTables reads them, and the problem of a pool entry: its substance, its
// given fields, and answers and places as MakeAnswers and PlaceOf give them.
TEST(MoleProblem, TablesAndTheProblemOfAnEntry) {
  rt::Records r(BuiltInRecords());
  MoleTables t;
  ReadMoleTables(r, t);
  EXPECT_EQ(t.BMAX, 20);
  EXPECT_EQ(t.MMAX, 80);
  EXPECT_EQ(rt::Utf8(t.GEN(4)), "Ｃｌ＝３５．５");
  EXPECT_EQ(rt::Utf8(t.TANI(2)), "　（個）");

  // Four entries belong to each substance, one per given kind, so entry 6 is the second kind of
  // the second substance. That kind gives the count, which fills two fields, 2 and 3.
  const struct {
    int entry;
    const char* name;
    std::vector<int> given;
  } cases[] = {
      {1, "水素", {1}}, {6, "窒素", {2, 3}}, {79, "フッ化水素", {4}}, {80, "フッ化水素", {5}}};
  for (const auto& c : cases) {
    MoleProblem p;
    BuildMoleProblem(t, c.entry, Sng(0.345), p);
    EXPECT_EQ(rt::Utf8(p.BUTU), c.name) << "entry " << c.entry;
    EXPECT_EQ(p.KOU, Sng(34)) << "entry " << c.entry;
    const Answers a = MakeAnswers(p.KOU, p.RYOU);
    for (int i = 1; i <= kFields; ++i) {
      const bool given = std::find(c.given.begin(), c.given.end(), i) != c.given.end();
      EXPECT_EQ(p.IMOD(i), given ? 1 : 0) << "entry " << c.entry << " field " << i;
      EXPECT_EQ(p.KAI(i, 2), a.KAI[i][2]) << "entry " << c.entry << " field " << i;
      EXPECT_EQ(p.KETA(i), a.KETA[i]) << "entry " << c.entry << " field " << i;
      const FieldPlace f = PlaceOf(i, a.KETA[i]);
      EXPECT_EQ(p.XITI(i), f.XITI);
      EXPECT_EQ(p.LX2(i), f.LX2) << "entry " << c.entry << " field " << i;
    }
  }
}

// 0.02 as a float lies just under 0.02, so the exact product would be cut to 1; the expected 2
// needs the product rounded to single precision before the floor. The values 0 and 0.0099 give 0,
// which becomes 1.
TEST(MoleAmount, KouFromTheDrawnValue) {
  const struct {
    float u;
    int kou;
  } cases[] = {{0.0f, 1}, {0.0099f, 1}, {0.01f, 1}, {0.02f, 2}, {0.5f, 50}, {0.999999f, 99}};
  for (const auto& c : cases)
    EXPECT_EQ(AmountIndex(Sng::FromFloat(c.u)), Sng(c.kou)) << "u = " << c.u;
}

// The texts of the rule in exact arithmetic: counts in tenths, moles as N / 600.
std::string Tenths(long t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); }

// Every amount of every substance gives the texts of the rule in exact arithmetic, and the
// mass variants differ in length only for 30 g/mol at KOU 33, 34 (99.0 against 100.0) and for
// 46 g/mol at KOU 21, 22 (101.2 against 99.7).
TEST(MoleAnswers, EqualTheExactDecimalRuleForEveryAmountAndSubstance) {
  rt::Records r(BuiltInRecords());
  std::vector<std::string> length_differs;
  for (const auto& s : ReadSubstances(r)) {
    // lround fixes 36.5 as 365; from here on the expected values use whole numbers, so no binary
    // fraction can shift a rounding.
    const long R = std::lround(s.mass.d() * 10);  // molar mass in tenths
    for (int k = 1; k <= 99; ++k) {
      long m;  // mantissa in tenths
      long P;  // 10 x the power of ten's factor p
      std::string e;
      if (k == 1) {
        m = 60, P = 1, e = "22";
      } else if (k <= 16) {
        m = 6 * k, P = 10, e = "23";
      } else {
        // From k = 17 a digit is lost: 1.02 x 10^24 is 10.2 tenths, and adding 5 before the
        // division by 10 rounds it to 10.
        m = (6 * k + 5) / 10, P = 100, e = "24";
      }
      const long N2 = m * P;                  // MOL2 = N2 / 600
      // KOU 19: m = 11 and N2 = 1100, so t1 = 11300 / 600 = 18, which is 1.8 mol though 1.9 was
      // drawn.
      const long t1 = (10 * N2 + 300) / 600;  // MOL1 in tenths
      const Answers a = MakeAnswers(Sng(k), s.mass);
      const std::string where = rt::Utf8(s.name) + " KOU " + std::to_string(k);
      EXPECT_EQ(a.KAI[1][1], Tenths(t1)) << where;
      EXPECT_EQ(a.KAI[2][1], Tenths(m)) << where;
      EXPECT_EQ(a.KAI[3][1], e) << where;
      // 224 is 22.4 l/mol in tenths. With t1 = 18 the first text is 4037 / 10 = 403, or 40.3; the
      // second starts from the unrounded N2 = 1100 and gives 246700 / 600 = 411, or 41.1.
      EXPECT_EQ(a.KAI[4][1], Tenths((t1 * 224 + 5) / 10)) << where;
      EXPECT_EQ(a.KAI[4][2], Tenths((N2 * 224 + 300) / 600)) << where;
      EXPECT_EQ(a.KAI[5][1], Tenths((t1 * R + 5) / 10)) << where;
      EXPECT_EQ(a.KAI[5][2], Tenths((N2 * R + 300) / 600)) << where;
      for (int i : {1, 2, 3}) EXPECT_EQ(a.KAI[i][2], a.KAI[i][1]) << where << " field " << i;
      for (int i = 1; i <= kFields; ++i)
        EXPECT_EQ(a.KETA[i], static_cast<int>(a.KAI[i][1].size())) << where << " field " << i;
      for (int i : {4, 5})
        if (a.KAI[i][2].size() != a.KAI[i][1].size())
          length_differs.push_back(where + " field " + std::to_string(i));
    }
  }
  const std::vector<std::string> expected = {
      "二酸化窒素 KOU 21 field 5", "二酸化窒素 KOU 22 field 5", "一酸化窒素 KOU 33 field 5",
      "一酸化窒素 KOU 34 field 5", "エタン KOU 33 field 5",     "エタン KOU 34 field 5"};
  EXPECT_EQ(length_differs, expected);
}

// Texts written out by hand of the rule above, so an error shared by MakeAnswers and that rule
// would still show.
TEST(MoleAnswers, WorkedExamples) {
  const struct {
    int kou;
    double mass;
    const char *f1, *f2, *f3, *f4a, *f4b, *f5a, *f5b;
    int keta[5];
  } cases[] = {
      {1, 2, "0.1", "6.0", "22", "2.2", "2.2", "0.2", "0.2", {3, 3, 2, 3, 3}},
      {1, 36.5, "0.1", "6.0", "22", "2.2", "2.2", "3.7", "3.7", {3, 3, 2, 3, 3}},
      {3, 36.5, "0.3", "1.8", "23", "6.7", "6.7", "11.0", "11.0", {3, 3, 2, 3, 4}},
      {17, 32, "1.7", "1.0", "24", "38.1", "37.3", "54.4", "53.3", {3, 3, 2, 4, 4}},
      {19, 44, "1.8", "1.1", "24", "40.3", "41.1", "79.2", "80.7", {3, 3, 2, 4, 4}},
      {21, 46, "2.2", "1.3", "24", "49.3", "48.5", "101.2", "99.7", {3, 3, 2, 4, 5}},
      {33, 30, "3.3", "2.0", "24", "73.9", "74.7", "99.0", "100.0", {3, 3, 2, 4, 4}},
      {75, 36.5, "7.5", "4.5", "24", "168.0", "168.0", "273.8", "273.8", {3, 3, 2, 5, 5}},
      {99, 71, "9.8", "5.9", "24", "219.5", "220.3", "695.8", "698.2", {3, 3, 2, 5, 5}},
  };
  for (const auto& c : cases) {
    const Answers a = MakeAnswers(Sng(c.kou), Sng(c.mass));
    const std::string where = "KOU " + std::to_string(c.kou) + " mass " + std::to_string(c.mass);
    EXPECT_EQ(a.KAI[1][1], c.f1) << where;
    EXPECT_EQ(a.KAI[2][1], c.f2) << where;
    EXPECT_EQ(a.KAI[3][1], c.f3) << where;
    EXPECT_EQ(a.KAI[4][1], c.f4a) << where;
    EXPECT_EQ(a.KAI[4][2], c.f4b) << where;
    EXPECT_EQ(a.KAI[5][1], c.f5a) << where;
    EXPECT_EQ(a.KAI[5][2], c.f5b) << where;
    for (int i = 1; i <= kFields; ++i) EXPECT_EQ(a.KETA[i], c.keta[i - 1]) << where << " " << i;
  }
}

TEST(MoleAnswers, MolesComeBackFromTheRoundedCount) {
  // 1.9 mol holds 1.14 x 10^24 molecules, rounded to 1.1: the moles become 11 / 6.
  const Answers a = MakeAnswers(Sng(19), Sng(44));
  EXPECT_EQ(a.KOSU, Sng(1.1));
  EXPECT_EQ(a.MOL2, rt::RoundToSng(11.0 / 6.0));
  EXPECT_EQ(a.MOL1, Sng(1.8));
  // Multiples of 5 come back exactly.
  const Answers b = MakeAnswers(Sng(25), Sng(44));
  // 6 x 25 = 150 ends in 0, so the mantissa 1.5 loses nothing and 15 / 6 gives 2.5 again.
  EXPECT_EQ(b.MOL1, b.MOL2);
}

// Boxes start at 5 units per text column (25 x 5 = 125) and are 10 units wide per character, so
// KETA 3 ends at 125 + 30 = 155. Field 3, the exponent, stands one row above field 2 in a flatter
// box.
TEST(MoleScreen, FieldPlaces) {
  const struct {
    int field, keta;
    FieldPlace want;
  } cases[] = {
      {1, 3, {25, 6, 125, 27, 155, 38}},  {2, 3, {25, 9, 125, 42, 155, 53}},
      {3, 2, {39, 8, 195, 40, 215, 45}},  {4, 4, {25, 12, 125, 57, 165, 68}},
      {5, 5, {25, 15, 125, 72, 175, 83}},
  };
  for (const auto& c : cases) {
    const FieldPlace f = PlaceOf(c.field, c.keta);
    EXPECT_EQ(f.XITI, c.want.XITI) << c.field;
    EXPECT_EQ(f.YITI, c.want.YITI) << c.field;
    EXPECT_EQ(f.LX1, c.want.LX1) << c.field;
    EXPECT_EQ(f.LY1, c.want.LY1) << c.field;
    EXPECT_EQ(f.LX2, c.want.LX2) << c.field;
    EXPECT_EQ(f.LY2, c.want.LY2) << c.field;
  }
}

TEST(MoleScreen, HeadingWidth) {
  // 第, the number, 問 and the wide blank take 8, 水素（Ｈ2） takes 11 and the closing words 24, together
  // 43; the second case has 10 + 21 + 24 = 55.
  EXPECT_EQ(HeadingWidth(rt::Sjis("１"), rt::Sjis("水素"), rt::Sjis("Ｈ2")), 43);
  EXPECT_EQ(HeadingWidth(rt::Sjis("１０"), rt::Sjis("二酸化イオウ"), rt::Sjis("ＳＯ2")), 55);
}

}  // namespace
}  // namespace moledrill
