#include "runtime/real.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace rt {

namespace {

// The one global of the runtime: the machine that writes "OV" and "/0" for the drills.
RealFaultSink* g_sink = nullptr;

void Report(RealFault fault) {
  if (g_sink != nullptr) g_sink->OnRealFault(fault);
}

// A positive finite magnitude in units of the last place a float keeps there (2^q): 24 bits
// for normal values, a fixed 2^-149 for the subnormal ones. Exact: only the exponent changes.
double InFloatUnits(double mag, int* q) {
  int exp = 0;
  std::frexp(mag, &exp);  // mag = m * 2^exp, 0.5 <= m < 1
  *q = std::max(exp - 24, -149);
  return std::ldexp(mag, -*q);
}

// Rounds hi + lo to single precision, ties away from zero, where hi is a double and lo is a
// remainder too small to move hi to another double; only lo's sign matters (-1, 0, 1). A
// value that is not a float midpoint rounds the same whatever lo is, so lo only decides
// between the two neighbours when hi lies exactly on a midpoint.
Sng RoundParts(double hi, int lo_sign) {
  if (std::isnan(hi)) {
    Report(RealFault::kOverflow);
    return Sng::FromFloat(FLT_MAX);
  }
  const bool negative = std::signbit(hi);
  const double mag = std::fabs(hi);
  if (std::isinf(mag)) {
    Report(RealFault::kOverflow);
    return Sng::FromFloat(negative ? -FLT_MAX : FLT_MAX);
  }
  if (mag == 0.0) return Sng::FromFloat(static_cast<float>(hi));
  int q = 0;
  const double scaled = InFloatUnits(mag, &q);
  double whole = std::floor(scaled);
  const double frac = scaled - whole;  // exact
  const int mag_lo = negative ? -lo_sign : lo_sign;
  if (frac > 0.5 || (frac == 0.5 && mag_lo >= 0)) whole += 1.0;
  // A midpoint with a negative remainder lies just below the tie, so it rounds down; a
  // whole value with a negative remainder stays (it is nearer than the one below).
  const double result = std::ldexp(whole, q);
  if (result > FLT_MAX) {
    Report(RealFault::kOverflow);
    return Sng::FromFloat(negative ? -FLT_MAX : FLT_MAX);
  }
  const float f = static_cast<float>(result);  // exact: at most 24 bits within range
  return Sng::FromFloat(negative ? -f : f);
}

// A whole value to 16 bits; out of range it becomes the nearest end and is reported.
int16_t Clamp16(double whole) {
  if (whole > 32767.0 || whole < -32768.0) {
    Report(RealFault::kOverflow);
    return whole > 0 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min();
  }
  return static_cast<int16_t>(whole);
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

double DoubleResult(double r) {
  if (std::isinf(r) || std::isnan(r)) {
    Report(RealFault::kOverflow);
    return std::signbit(r) ? -DBL_MAX : DBL_MAX;
  }
  return r;
}

// A decimal number as a digit string: value = 0.d1d2d3... x 10^point, digits without
// leading zeros (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// The exact decimal expansion of a double whose bits below 2^(ilogb(v) - fraction_bits) are
// all zero (23 for a float's value, 52 for any double); glibc prints binary values exactly.
Decimal ExactDecimal(double v, int fraction_bits) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0.0) return d;
  // Enough digits for the whole expansion: one per binary place behind the point, and the
  // integer part's (at most 0.30103 per bit); never more than a double's 767.
  const int top = std::ilogb(v);
  const int low = top - fraction_bits;
  const int int_digits = top >= 0 ? top * 30103 / 100000 + 1 : 0;
  const int precision = std::clamp((low < 0 ? -low : 0) + int_digits + 1, 17, 770);
  char buf[800];
  std::snprintf(buf, sizeof buf, "%.*e", precision, std::fabs(v));
  std::string_view text(buf);
  const size_t e = text.find('e');
  d.digits.push_back(text[0]);
  for (size_t i = 2; i < e; ++i) d.digits.push_back(text[i]);
  int exp10 = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exp10);
  d.point = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds the digits to `places` significant digits, half up (a seventh digit of 5 or more
// raises the sixth), and drops trailing zeros.
void RoundHalfUp(Decimal& d, size_t places) {
  if (d.digits.size() <= places) return;
  const bool up = d.digits[places] >= '5';
  d.digits.resize(places);
  if (up) {
    size_t i = places;
    while (i > 0 && d.digits[i - 1] == '9') {
      d.digits[i - 1] = '0';
      --i;
    }
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

std::string NumberText(double v, double largest, int fraction_bits, size_t places,
                       char exp_letter) {
  // No operation gives an infinity or a NaN, but a value made from raw bits could hold one;
  // it shows as what an overflow leaves behind, the largest value of the type.
  if (!std::isfinite(v)) v = std::signbit(v) && !std::isnan(v) ? -largest : largest;
  Decimal d = ExactDecimal(v, fraction_bits);
  if (d.digits.empty()) return " 0";
  RoundHalfUp(d, places);
  std::string out = d.negative ? "-" : " ";
  const int n = static_cast<int>(d.digits.size());
  const int max_point = static_cast<int>(places);
  if (d.point > max_point || d.point < 1 - max_point) {
    // Exponent form: d1[.d2...]E+xx
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    const int exp10 = d.point - 1;
    const int mag = exp10 < 0 ? -exp10 : exp10;
    out += exp_letter;
    out += exp10 < 0 ? '-' : '+';
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
  }
  if (d.point <= 0) {
    out += '.';
    out.append(static_cast<size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= n) {
    out += d.digits;
    out.append(static_cast<size_t>(d.point - n), '0');
  } else {
    out.append(d.digits, 0, static_cast<size_t>(d.point));
    out += '.';
    out.append(d.digits, static_cast<size_t>(d.point));
  }
  return out;
}

// The decimal number at the start of a text, as far as it fits the form
// [blanks][sign]digits[.digits][(E|D)[sign]digits].
Decimal ScanDecimal(std::string_view text) {
  Decimal d;
  size_t i = 0;
  auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    d.negative = text[i] == '-';
    ++i;
  }
  int point = 0;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (digit(i)) {
      if (d.digits.empty() && c == '0') {
        if (seen_point) --point;  // a leading zero behind the point moves the value down
      } else {
        d.digits.push_back(c);
        if (!seen_point) ++point;
      }
    } else {
      break;
    }
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t k = i + 1;
    bool exp_negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
      exp_negative = text[k] == '-';
      ++k;
    }
    if (digit(k)) {
      long exp10 = 0;
      for (; digit(k); ++k) {
        // Far beyond any double's range, the exact exponent no longer matters.
        if (exp10 < 100000) exp10 = exp10 * 10 + (text[k] - '0');
      }
      point += static_cast<int>(exp_negative ? -exp10 : exp10);
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.point = d.digits.empty() ? 0 : point;
  return d;
}

// The double nearest a decimal (ties to even, as from_chars rounds); a value beyond the
// doubles' range gives the largest double and is reported as overflow.
double DecimalToDouble(const Decimal& d, bool* overflow = nullptr) {
  auto too_large = [&] {
    Report(RealFault::kOverflow);
    if (overflow != nullptr) *overflow = true;
    return d.negative ? -DBL_MAX : DBL_MAX;
  };
  if (d.digits.empty()) return 0.0;
  if (d.point > 400) return too_large();
  if (d.point < -400) return d.negative ? -0.0 : 0.0;
  std::string text = "0." + d.digits + "e" + std::to_string(d.point);
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    if (d.point > 0) return too_large();
    v = 0.0;
  }
  return d.negative ? -v : v;
}

// Compares the magnitudes of two decimals: -1, 0 or 1.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.digits.empty() || b.digits.empty()) {
    return static_cast<int>(!a.digits.empty()) - static_cast<int>(!b.digits.empty());
  }
  if (a.point != b.point) return a.point < b.point ? -1 : 1;
  const int c = a.digits.compare(b.digits);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

RealFaultSink* SetRealFaultSink(RealFaultSink* sink) {
  RealFaultSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

Sng::Sng(double v) : v_(RoundToSng(v).f()) {}

Sng RoundToSng(double exact) { return RoundParts(exact, 0); }

Sng operator+(Sng a, Sng b) {
  // Two-sum: s + err is exactly a + b.
  const double x = a.d(), y = b.d();
  const double s = x + y;
  const double yy = s - x;
  const double err = (x - (s - yy)) + (y - yy);
  return RoundParts(s, Sign(err));
}

Sng operator-(Sng a, Sng b) { return a + (-b); }

Sng operator*(Sng a, Sng b) {
  // 24 x 24 bits fit a double's 53, and the exponents stay far inside its range.
  return RoundParts(a.d() * b.d(), 0);
}

Sng operator/(Sng a, Sng b) {
  if (b.f() == 0.0f) {
    Report(RealFault::kDivisionByZero);
    const bool negative = a.f() != 0.0f && (std::signbit(a.f()) != std::signbit(b.f()));
    return Sng::FromFloat(negative ? -FLT_MAX : FLT_MAX);
  }
  const double q = a.d() / b.d();
  // The remainder a - q*b is exact with fma; its sign against b's tells on which side of q
  // the true quotient lies.
  const double r = std::fma(-q, b.d(), a.d());
  return RoundParts(q, Sign(r) * Sign(b.d()));
}

double DAdd(double a, double b) { return DoubleResult(a + b); }
double DSub(double a, double b) { return DoubleResult(a - b); }
double DMul(double a, double b) { return DoubleResult(a * b); }
double DDiv(double a, double b) {
  if (b == 0.0) {
    Report(RealFault::kDivisionByZero);
    const bool negative = a != 0.0 && (std::signbit(a) != std::signbit(b));
    return negative ? -DBL_MAX : DBL_MAX;
  }
  return DoubleResult(a / b);
}

int16_t ToInt16(double v) {
  // Halves away from zero; NaN counts as out of range.
  const double r = std::isnan(v) ? HUGE_VAL : std::round(v);
  return Clamp16(r);
}

Sng Floor(Sng v) { return Sng::FromFloat(std::floor(v.f())); }
Sng Trunc(Sng v) { return Sng::FromFloat(std::trunc(v.f())); }

int16_t I16(long v) { return Clamp16(static_cast<double>(v)); }

std::string SngText(Sng v) { return NumberText(v.d(), FLT_MAX, 23, 6, 'E'); }
std::string DblText(double v) { return NumberText(v, DBL_MAX, 52, 16, 'D'); }

Sng ReadSng(std::string_view text) {
  const Decimal d = ScanDecimal(text);
  bool overflow = false;
  const double x = DecimalToDouble(d, &overflow);
  if (overflow) return Sng::FromFloat(d.negative ? -FLT_MAX : FLT_MAX);
  // The double nearest the text may sit exactly on a float midpoint while the text itself
  // lies to one side of it; the exact expansions decide.
  if (x == 0.0) return RoundParts(x, 0);
  int q = 0;
  const double units = InFloatUnits(std::fabs(x), &q);
  if (units - std::floor(units) != 0.5) return RoundParts(x, 0);
  int side = CompareMagnitude(d, ExactDecimal(x, 52));
  if (d.negative) side = -side;
  return RoundParts(x, side);
}

double ReadDbl(std::string_view text) { return DecimalToDouble(ScanDecimal(text)); }

}  // namespace rt
