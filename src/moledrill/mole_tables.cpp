/*
 * Supplies the drill's built-in records and turns them into the tables a run works with.
 * BuiltInRecords gives the records as text under three labels; ReadMoleTables goes to two of them
 * by label, reads the rows in item order, and has the problem pool filled once the number of
 * substances is known.
 */
#include "moledrill/mole_tables.h"

#include "framework/numeric_drill.h"
#include "runtime/sjis.h"

namespace moledrill {

std::vector<rt::RecordTable> BuiltInRecords() {
  return {
      {"Title",
       {
           // Title glyphs: "　Ｍ　Ｏ　Ｌ　　の　練　習　".
           "&H2121,&H234D,&H2121,&H234F,&H2121,&H234C,&H2121",
           "&H2121,&H244E,&H2121,&H4E7D,&H2121,&H3D2C,&H2121",
           // Introduction.
           "\"１モルには、粒子数、気体の体積、重さの３つの意味がある。\"",
           "\"いろいろな物質について与えられた量を、それぞれ他の単位に\"",
           "\"換算して、化学計算の基本であるモルの計算方法を理解しよう。\"",
       }},
      {"Substances",
       {
           // Name, formula, molar mass.
           "\"水素\",\"Ｈ2\",2",
           "\"窒素\",\"Ｎ2\",28",
           "\"酸素\",\"Ｏ2\",32",
           "\"水蒸気\",\"Ｈ2Ｏ\",18",
           "\"二酸化イオウ\",\"ＳＯ2\",64",
           "\"二酸化炭素\",\"ＣＯ2\",44",
           "\"アンモニア\",\"ＮＨ3\",17",
           "\"硫化水素\",\"Ｈ2Ｓ\",34",
           "\"塩素\",\"Ｃｌ2\",71",
           "\"二酸化窒素\",\"ＮＯ2\",46",
           "\"一酸化窒素\",\"ＮＯ\",30",
           "\"フッ素\",\"Ｆ2\",38",
           "\"塩化水素\",\"ＨＣｌ\",36.5",
           "\"ブタン\",\"Ｃ4Ｈ10\",58",
           "\"エタン\",\"Ｃ2Ｈ6\",30",
           "\"プロパン\",\"Ｃ3Ｈ8\",44",
           "\"アセチレン\",\"Ｃ2Ｈ2\",26",
           "\"メタン\",\"ＣＨ4\",16",
           "\"一酸化炭素\",\"ＣＯ\",28",
           "\"フッ化水素\",\"ＨＦ\",20",
           "END",
       }},
      {"AtomicMass",
       {
           "\"Ｈ＝１    Ｃ＝１２\"",
           "\"Ｎ＝１４  Ｏ＝１６\"",
           "\"Ｆ＝１９  Ｓ＝３２\"",
           "\"Ｃｌ＝３５．５\"",
       }},
  };
}

void ReadMoleTables(rt::Records& records, MoleTables& t) {
  records.Restore("Substances");
  int i = 0;
  for (;;) {
    std::string name = records.ReadText();
    // The name is tested before the index moves, so i ends as the number of rows; END has no
    // formula or mass to read.
    if (name == "END") break;
    ++i;
    t.MNAM(i) = name;
    t.MONO(i) = records.ReadText();
    t.BUN(i) = records.ReadSng();
  }
  t.BMAX = i;
  // Needs BMAX: 20 substances with 4 given kinds each make 80 entries.
  t.MMAX = fw::FillPool(t.BMAX, 4, t.MSU, t.PTAN);
  records.Restore("AtomicMass");
  for (int g = 1; g <= 4; ++g) t.GEN(g) = records.ReadText();
  // Each caption is 8 columns wide, with a wide blank before the one-character units, so the
  // closing brackets line up.
  t.TANI(1) = rt::Sjis("（モル）");
  t.TANI(2) = rt::Sjis("　（個）");
  t.TANI(3) = rt::Sjis("　（ｌ）");
  t.TANI(4) = rt::Sjis("　（ｇ）");
}

}  // namespace moledrill
