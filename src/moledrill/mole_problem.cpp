/*
 * Works out one mole problem: an amount index becomes moles, a particle count with its power of
 * ten, a volume and a mass, with the answer texts for each. BuildMoleProblem leads: it takes the
 * substance and the mode from the tables, the numbers from MakeAnswers and the box positions from
 * PlaceOf, and writes them into p.
 */
#include "moledrill/mole_problem.h"

#include <cmath>

#include "framework/numeric_drill.h"
#include "runtime/fault.h"
#include "runtime/sjis.h"

namespace moledrill {

Sng AmountIndex(Sng u) {
  Sng KOU = rt::Floor(u * Sng(100));
  // For u from 0 up to but not including 1 the index is 1 to 99; 0 becomes 1 so that the amount is
  // not zero.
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

  // Moles taken from the rounded count can differ from the rounded moles: KOU 17 gives a count of
  // 1.0 with exponent 24, MOL2 1.6666667 and MOL1 1.7, so the volume texts are 38.1 and 37.3.
  const Sng VOL1 = a.MOL1 * fw::kMolarVolume, VOL2 = a.MOL2 * fw::kMolarVolume;
  const Sng WEI1 = a.MOL1 * RYOU, WEI2 = a.MOL2 * RYOU;
  a.KAI[1] = {"", rt::SngText(a.MOL1), rt::SngText(a.MOL1)};
  a.KAI[2] = {"", rt::SngText(a.KOSU), rt::SngText(a.KOSU)};
  a.KAI[3] = {"", a.SISU, a.SISU};
  a.KAI[4] = {"", rt::SngText(VOL1), rt::SngText(VOL2)};
  a.KAI[5] = {"", rt::SngText(WEI1), rt::SngText(WEI2)};
  for (int i = 1; i <= kFields; ++i) {
    // Field 3 is a whole exponent, so "23" must not become "23.0".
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
  // Four characters take 8 columns, so field 1 then runs from x 125 to 165.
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

void BuildMoleProblem(const MoleTables& t, int n, Sng u_amount, MoleProblem& p) {
  const int s = t.MSU(n);
  p.BUTU = t.MNAM(s);
  p.SIKI = t.MONO(s);
  p.RYOU = t.BUN(s);
  p.MODE = t.PTAN(n);
  // The IMOD flags are only set here, so p must arrive with them cleared.
  if (p.MODE == 1) p.IMOD(1) = 1;
  if (p.MODE == 2) {
    p.IMOD(2) = 1;
    p.IMOD(3) = 1;
  }
  if (p.MODE == 3) p.IMOD(4) = 1;
  if (p.MODE == 4) p.IMOD(5) = 1;

  p.KOU = AmountIndex(u_amount);
  const Answers a = MakeAnswers(p.KOU, p.RYOU);
  p.MOL = a.MOL;
  p.KOSU = a.KOSU;
  p.SISU = a.SISU;
  p.MOL2 = a.MOL2;
  p.MOL1 = a.MOL1;
  p.VOL = p.MOL2 * fw::kMolarVolume;
  p.WEI = p.MOL2 * p.RYOU;
  for (int i = 1; i <= kFields; ++i) {
    p.KAI(i, 1) = a.KAI[i][1];
    p.KAI(i, 2) = a.KAI[i][2];
    p.KETA(i) = a.KETA[i];
    const FieldPlace f = PlaceOf(i, a.KETA[i]);
    p.XITI(i) = f.XITI;
    p.YITI(i) = f.YITI;
    p.LX1(i) = f.LX1;
    p.LY1(i) = f.LY1;
    p.LX2(i) = f.LX2;
    p.LY2(i) = f.LY2;
  }
}

}  // namespace moledrill
