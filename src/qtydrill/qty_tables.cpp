#include "qtydrill/qty_tables.h"

#include "framework/numeric_drill.h"
#include "runtime/sjis.h"

namespace qtydrill {

std::vector<rt::RecordTable> QtyRecords() {
  return {
      {"Title",
       {"&H323D,&H2121,&H3358,&H2121,&H483F,&H2121,&H317E,&H2121,&H244E,&H2121,&H4E4C,&H2121,"
        "&H244E,&H2121,&H3458,&H2121,&H3738",
        "化学反応式の係数は、各物質の反応のモル数の比を表している。",
        "また、モル数は、気体の体積、重さに換算することができる。",
        "式中のある物質に与えられた量をもとに他の物質の量を計算し",
        "化学反応式の反応物質と生成物質の量の関係を理解しよう。"}},
      {"AtomicMass",
       {"\"Ｈ＝１    Ｃ＝１２\"", "\"Ｎ＝１４  Ｏ＝１６\"", "\"Ｆ＝１９  Ｓ＝３２\"",
        "\"Ｃｌ＝３５．５\""}},
      // Number, name, formula, molar mass; -1 ends the table.
      {"Substances",
       {"1,水素,Ｈ2,2",
        "2,窒素,Ｎ2,28",
        "3,酸素,Ｏ2,32",
        "4,水蒸気,Ｈ2Ｏ,18",
        "5,二酸化イオウ,ＳＯ2,64",
        "6,二酸化炭素,ＣＯ2,44",
        "7,アンモニア,ＮＨ3,17",
        "8,三酸化イオウ,ＳＯ3,80",
        "9,塩素,Ｃｌ2,71",
        "10,二酸化窒素,ＮＯ2,46",
        "11,一酸化窒素,ＮＯ,30",
        "12,オゾン,Ｏ3,48",
        "13,塩化水素,ＨＣｌ,36.5",
        "14,ブタン,Ｃ4Ｈ10,58",
        "15,エタン,Ｃ2Ｈ6,30",
        "16,プロパン,Ｃ3Ｈ8,44",
        "17,アセチレン,Ｃ2Ｈ2,26",
        "18,メタン,ＣＨ4,16",
        "19,一酸化炭素,ＣＯ,28",
        "20,エチレン,Ｃ2Ｈ4,28",
        "-1"}},
      // Reactants as (coefficient, substance), 0, products likewise, 0; -1 ends the table.
      {"Reactions",
       {"2,1,1,3,0,2,4,0",       // 2 H2 + O2 -> 2 H2O
        "2,19,1,3,0,2,6,0",      // 2 CO + O2 -> 2 CO2
        "2,11,1,3,0,2,10,0",     // 2 NO + O2 -> 2 NO2
        "1,2,3,1,0,2,7,0",       // N2 + 3 H2 -> 2 NH3
        "1,18,2,3,0,1,6,2,4,0",  // CH4 + 2 O2 -> CO2 + 2 H2O
        "1,16,5,3,0,3,6,4,4,0",  // C3H8 + 5 O2 -> 3 CO2 + 4 H2O
        "2,15,7,3,0,4,6,6,4,0",  // 2 C2H6 + 7 O2 -> 4 CO2 + 6 H2O
        "1,1,1,9,0,2,13,0",      // H2 + Cl2 -> 2 HCl
        "2,17,5,3,0,4,6,2,4,0",  // 2 C2H2 + 5 O2 -> 4 CO2 + 2 H2O
        "2,5,1,3,0,2,8,0",       // 2 SO2 + O2 -> 2 SO3
        "3,3,0,2,12,0",          // 3 O2 -> 2 O3
        "4,7,5,3,0,4,11,6,4,0",  // 4 NH3 + 5 O2 -> 4 NO + 6 H2O
        "1,20,1,1,0,1,15,0",     // C2H4 + H2 -> C2H6
        "-1"}},
  };
}

void ReadQtyTables(rt::Records& records, QtyTables& t) {
  t.TANI(1) = rt::Sjis("（モル）");
  t.TANI(2) = rt::Sjis("（ ｌ ）");
  t.TANI(3) = rt::Sjis("（ ｇ ）");
  records.Restore("AtomicMass");
  for (int i = 1; i <= 4; ++i) t.GEN(i) = records.ReadText();

  records.Restore("Substances");
  int i = 0;
  while (records.ReadSng() != Sng(-1)) {
    ++i;
    t.MNAM(i) = records.ReadText();
    t.MONO(i) = records.ReadText();
    t.BUN(i) = records.ReadSng();
  }

  // Reactions follow on the same cursor; -1 ends them only where a reactant is expected.
  int r = 0;
  for (;;) {
    ++r;
    Sng c = records.ReadSng();
    if (c == Sng(-1)) break;
    for (; c != Sng(0); c = records.ReadSng()) {
      const int k = ++t.HNUM(r);
      t.HKS(r, k) = rt::ToInt16(c.d());
      t.HSI(r, k) = records.ReadInt();
    }
    for (c = records.ReadSng(); c != Sng(0); c = records.ReadSng()) {
      const int k = ++t.SNUM(r);
      t.SKS(r, k) = rt::ToInt16(c.d());
      t.SSI(r, k) = records.ReadInt();
    }
  }
  t.BMAX = r - 1;

  t.MMAX = fw::FillPool(t.BMAX, 3, t.MSU, t.PTAN);
}

}  // namespace qtydrill
