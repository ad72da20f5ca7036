#include "coefdrill/formula_parser.h"

#include <vector>

#include "runtime/real.h"
#include "runtime/sjis.h"

namespace coefdrill {

namespace {

// The code of a character's half-width form: ASCII for full-width Latin letters and digits
// and for single-byte characters, the lead byte for any other double-byte character.
int HalfCode(const std::string& ch) {
  const std::string half = rt::ToHalfWidth(ch);
  return half.empty() ? 0 : static_cast<unsigned char>(half[0]);
}

bool IsSubscript(int code) { return code >= '2' && code <= '9'; }
bool IsCapital(int code) { return code >= 'A' && code <= 'Z'; }

// The formula with its first group written out as many times as the digit after it says.
// Outside the table's notation: without a ")" after the "(" the text stays as it is; a
// group followed by no digit is written once and what follows it is kept.
std::string WriteOutGroup(const std::string& formula, const std::string& open,
                          const std::string& close) {
  const std::vector<std::string> chars = rt::Chars(formula);
  const int K1 = rt::Find(formula, open);
  if (K1 == 0) return formula;
  const int K2 = rt::Find(formula, close, K1);
  if (K2 == 0) return formula;
  int times = 1;
  int rest = K2 + 1;
  if (K2 < static_cast<int>(chars.size())) {
    const int code = HalfCode(chars[K2]);  // character K2 + 1
    if (code >= '0' && code <= '9') {
      times = code - '0';
      rest = K2 + 2;
    }
  }
  std::string out = rt::Left(formula, K1 - 1);
  const std::string group = rt::Mid(formula, K1 + 1, K2 - K1 - 1);
  for (int t = 0; t < times; ++t) out += group;
  return out + rt::Mid(formula, rest);
}

}  // namespace

void FormulaParser::Run() {
  G.Fill("");
  GK.Fill(0);
  GEN.Fill("");
  GJUN.Fill("");
  ICK.Fill(0);
  GMAX = 0;

  G0 = WriteOutGroup(DUMY, open_, close_);

  const std::vector<std::string> chars = rt::Chars(G0);
  const int n = static_cast<int>(chars.size());
  int I0 = 0, III = 0;
  for (int K = 1; K <= n; ++K) {
    const std::string& ch = chars[K - 1];
    const int code = HalfCode(ch);
    if (IsSubscript(code)) {
      for (int more = 0; more < code - '1'; ++more) GJUN(++III) = GEN(I0);
      continue;
    }
    std::string symbol = ch;
    if (K < n) {
      const int next = HalfCode(chars[K]);
      if (!IsSubscript(next) && !IsCapital(next)) {
        symbol += chars[K];
        ++K;
      }
    }
    GEN(++I0) = symbol;
    GJUN(++III) = symbol;
  }

  for (int k = 1; k <= I0; ++k) {
    if (ICK(k) == 1) continue;
    GMAX = rt::I16(GMAX + 1);
    G(GMAX) = GEN(k);
    ICK(k) = 1;
    for (int m = k + 1; m <= I0; ++m) {
      if (GEN(m) == GEN(k)) ICK(m) = 1;
    }
  }
  for (int k = 1; k <= GMAX; ++k) {
    int16_t count = 0;
    for (int j = 1; j <= III; ++j) {
      if (GJUN(j) == G(k)) count = rt::I16(count + 1);
    }
    GK(k) = count;
  }
}

int16_t FormulaWidth(const std::string& formula) {
  return rt::I16(rt::SingleByteCount(formula) + 2L * rt::DoubleByteCount(formula));
}

}  // namespace coefdrill
