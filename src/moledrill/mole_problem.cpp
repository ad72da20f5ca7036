#include "moledrill/mole_problem.h"

#include <cmath>

#include "framework/numeric_drill.h"
#include "runtime/fault.h"
#include "runtime/sjis.h"

namespace mole {

std::vector<rt::RecordTable> BuiltInRecords() {
  return {
      {"moledrill",
       {
           // Title glyphs: "　Ｍ　Ｏ　Ｌ　　の　練　習　".
           "&H2121,&H234D,&H2121,&H234F,&H2121,&H234C,&H2121",
           "&H2121,&H244E,&H2121,&H4E7D,&H2121,&H3D2C,&H2121",
           // Introduction.
           "\"１モルには、粒子数、気体の体積、重さの３つの意味がある。\"",
           "\"いろいろな物質について与えられた量を、それぞれ他の単位に\"",
           "\"換算して、化学計算の基本であるモルの計算方法を理解しよう。\"",
           // Substances: name, formula, molar mass.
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
           // Atomic masses.
           "\"Ｈ＝１    Ｃ＝１２\"",
           "\"Ｎ＝１４  Ｏ＝１６\"",
           "\"Ｆ＝１９  Ｓ＝３２\"",
           "\"Ｃｌ＝３５．５\"",
       }},
  };
}

Sng AmountIndex(Sng u) {
  Sng KOU = rt::Floor(u * Sng(100));
  if (KOU == Sng(0)) KOU = 1;
  return KOU;
}

Answers MakeAnswers(Sng KOU, Sng RYOU) {
  Answers a;
  a.MOL = KOU * Sng(0.1);
  a.KOSU = a.MOL * Sng(6);
  if (a.KOSU < Sng(1)) {
    a.KOSU = a.KOSU * Sng(10);
    a.SISU = "22";
  } else if (a.KOSU < Sng(10)) {
    a.SISU = "23";
  } else {
    a.KOSU = a.KOSU / Sng(10);
    a.SISU = "24";
  }
  a.KOSU = rt::Floor(a.KOSU * Sng(10) + Sng(0.5)) / Sng(10);

  // The moles come back from the rounded count; p = 10^(e - 23) in double precision.
  const double p = a.SISU == "22" ? 0.1 : a.SISU == "23" ? 1.0 : 10.0;
  a.MOL2 = rt::RoundToSng(a.KOSU.d() * p / 6.0);
  const Sng q = a.KOSU / Sng(6);
  a.MOL1 = rt::RoundToSng(std::floor(q.d() * p * 10.0 + 0.5) / 10.0);

  const Sng VOL1 = a.MOL1 * Sng(22.4), VOL2 = a.MOL2 * Sng(22.4);
  const Sng WEI1 = a.MOL1 * RYOU, WEI2 = a.MOL2 * RYOU;
  a.KAI[1] = {"", rt::SngText(a.MOL1), rt::SngText(a.MOL1)};
  a.KAI[2] = {"", rt::SngText(a.KOSU), rt::SngText(a.KOSU)};
  a.KAI[3] = {"", a.SISU, a.SISU};
  a.KAI[4] = {"", rt::SngText(VOL1), rt::SngText(VOL2)};
  a.KAI[5] = {"", rt::SngText(WEI1), rt::SngText(WEI2)};
  for (int i = 1; i <= kFields; ++i) {
    for (int v = 1; v <= 2; ++v) a.KAI[i][v] = fw::OneDecimalText(a.KAI[i][v], i == 3);
    a.KETA[i] = rt::CharCount(a.KAI[i][1]);
  }
  return a;
}

FieldPlace PlaceOf(int field, int keta) {
  // Text rows of the fields; field 3 is the raised exponent right of " × １０" on row 9.
  static constexpr int kXiti[kFields + 1] = {0, 25, 25, 39, 25, 25};
  static constexpr int kYiti[kFields + 1] = {0, 6, 9, 8, 12, 15};
  if (field < 1 || field > kFields) rt::RaiseFault(rt::kFaultSubscript);
  FieldPlace f{};
  f.XITI = kXiti[field];
  f.YITI = kYiti[field];
  const int XX = 2 * keta;
  f.LX1 = 5 * f.XITI;
  f.LX2 = f.LX1 + 5 * XX;
  if (field == 3) {
    f.LY1 = 5 * f.YITI;
    f.LY2 = f.LY1 + 5;
  } else {
    f.LY1 = 5 * (f.YITI - 1) + 2;
    f.LY2 = f.LY1 + 11;
  }
  return f;
}

int HeadingWidth(const std::string& IM, const std::string& BUTU, const std::string& SIKI) {
  return 2 * (rt::DoubleByteCount(IM) + rt::DoubleByteCount(BUTU) + rt::DoubleByteCount(SIKI)) +
         rt::SingleByteCount(SIKI) + 34;
}

}  // namespace mole
