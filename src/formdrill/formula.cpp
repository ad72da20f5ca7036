/*
 * Derives the texts for one ion pair: a name from the two name parts, and a formula from the two
 * charges, with the columns it takes on screen. No state is kept; ion numbers start at 1, and the
 * tables must be loaded first.
 */
#include "formdrill/formula.h"

#include "runtime/sjis.h"

namespace formdrill {

namespace {

constexpr int kHydrogen = 1;
constexpr int kAcetate = 7;

}  // namespace

std::string CompoundName(const FormTables& t, int p, int m) {
  if (p == kHydrogen) {
    switch (m) {
      case 6:
        return rt::Sjis("硝酸");
      case 7:
        return rt::Sjis("酢酸");
      case 9:
        return rt::Sjis("硫酸");
      case 12:
        return rt::Sjis("リン酸");
      case 15:
        return rt::Sjis("亜硫酸");
      default:
        break;
    }
  }
  return t.MION(m) + t.PION(p);
}

std::string CrossRule(const FormTables& t, int p, int m) {
  const int pn = t.PK(p), mn = t.MK(m);
  std::string cation, anion;
  if (pn == mn) {
    cation = t.PI(p);
    anion = t.MI(m);
  } else {
    // The cation's count is the anion's charge, and the other way round: aluminium 3 with sulfate
    // 2 gives Al2(SO4)3. Counts are written as one digit, so charges must stay below 10.
    cation = t.PTAGEN(p) == 1 && mn != 1 ? kParenOpen + t.PI(p) + kParenClose : t.PI(p);
    if (mn != 1) cation += static_cast<char>('0' + mn);
    anion = t.MTAGEN(m) == 1 && pn != 1 ? kParenOpen + t.MI(m) + kParenClose : t.MI(m);
    if (pn != 1) anion += static_cast<char>('0' + pn);
  }
  return m == kAcetate ? anion + cation : cation + anion;
}

int FormulaWidth(std::string_view sjis) {
  int width = 0;
  for (const std::string& ch : rt::Chars(sjis)) {
    if (ch == kParenOpen || ch == kParenClose) {
      width += 1;
    } else {
      width += ch.size() == 2 ? 2 : 1;
    }
  }
  return width;
}

}  // namespace formdrill
