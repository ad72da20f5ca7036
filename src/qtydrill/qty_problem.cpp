/*
 * Turns a pool entry and two random values into a complete problem: the entry fixes the reaction
 * and the given row, the first value picks the given column, and the second picks the amount.
 * Answer texts come last, as they need both the columns and the amount.
 */
#include "qtydrill/qty_problem.h"

#include "runtime/sjis.h"

namespace qtydrill {

std::string OneDecimalText(Sng x) { return fw::OneDecimalText(rt::SngText(x)); }

void BuildQtyProblem(const QtyTables& t, int n, Sng u_column, Sng u_amount, UsedAmounts& ANS,
                     QtyProblem& p) {
  p.MODE2 = t.PTAN(n);
  const int r = t.MSU(n);
  p.HKAZ = t.HNUM(r);
  p.SKAZ = t.SNUM(r);
  p.MKAZ = p.HKAZ + p.SKAZ;

  // With three substances, 0.5 gives floor(2.5) = column 2. The clamps keep a rounded result
  // inside the table.
  p.MODE1 = static_cast<int>(rt::Floor(u_column * Sng(p.MKAZ) + Sng(1)).f());
  if (p.MODE1 > p.MKAZ) p.MODE1 = p.MKAZ;
  if (p.MODE1 < 1) p.MODE1 = 1;
  p.IMOD(p.MODE1, p.MODE2) = 1;

  for (int j = 1; j <= p.MKAZ; ++j) {
    const bool reactant = j <= p.HKAZ;
    const int i = reactant ? j : j - p.HKAZ;
    const int s = reactant ? t.HSI(r, i) : t.SSI(r, i);
    const int c = reactant ? t.HKS(r, i) : t.SKS(r, i);
    p.SIKI(j) = t.MONO(s);
    p.RYOU(j) = t.BUN(s) * Sng(c);
    p.TAIS(j) = fw::kMolarVolume * Sng(c);
    p.KEIS(j) = c;
    p.KEI(j) = rt::ToFullWidth(rt::SngText(Sng(c)).substr(1));
  }

  // 0.25 gives floor(3.5) = 3, or 0.3 mol. If the reaction has had that amount, the lowest unused
  // one is taken; once all nine are used, the drawn one is repeated.
  p.KOU = static_cast<int>(rt::Floor(u_amount * Sng(10) + Sng(1)).f());
  if (p.KOU > 9) p.KOU = 9;
  if (ANS(r, p.KOU) == 0) {
    ANS(r, p.KOU) = 1;
  } else {
    for (int a = 1; a <= 9; ++a) {
      if (ANS(r, a) != 0) continue;
      p.KOU = a;
      ANS(r, a) = 1;
      break;
    }
  }
  p.MOL = Sng(p.KOU) / Sng(10);

  for (int v = 1; v <= 2; ++v) {
    for (int j = 1; j <= p.MKAZ; ++j) {
      p.KAI(j, 1, v) = OneDecimalText(p.MOL * Sng(p.KEIS(j)));
      p.KAI(j, 2, v) = OneDecimalText(p.MOL * p.TAIS(j));
      p.KAI(j, 3, v) = OneDecimalText(p.MOL * p.RYOU(j));
    }
  }
}

}  // namespace qtydrill
