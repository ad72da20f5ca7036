// Numbers as the drills compute them: single-precision reals whose every result is rounded to
// the nearest single-precision value with an exact tie going away from zero, 16-bit integers,
// real-to-integer conversion rounding half away from zero, and the text forms of numbers.
// Overflow and division by zero do not stop a drill: the result becomes the largest value of
// its type and the fault sink (the machine) is told, so it can write "OV" or "/0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

enum class RealFault { kOverflow, kDivisionByZero };

class RealFaultSink {
 public:
  virtual void OnRealFault(RealFault fault) = 0;

 protected:
  ~RealFaultSink() = default;
};

// Installs the sink told of real faults (nullptr: nobody is told); returns the previous one.
// The machine installs itself for the life of a run.
RealFaultSink* SetRealFaultSink(RealFaultSink* sink);

// A single-precision real. Construction from a double rounds to nearest, ties away from zero.
class Sng {
 public:
  constexpr Sng() = default;
  Sng(double v);  // NOLINT: drills write numbers as plain literals
  static constexpr Sng FromFloat(float f) {
    Sng s;
    s.v_ = f;
    return s;
  }
  float f() const { return v_; }
  double d() const { return v_; }

  friend Sng operator+(Sng a, Sng b);
  friend Sng operator-(Sng a, Sng b);
  friend Sng operator*(Sng a, Sng b);
  friend Sng operator/(Sng a, Sng b);
  friend Sng operator-(Sng a) { return FromFloat(-a.v_); }
  Sng& operator+=(Sng b) { return *this = *this + b; }
  Sng& operator-=(Sng b) { return *this = *this - b; }
  Sng& operator*=(Sng b) { return *this = *this * b; }
  Sng& operator/=(Sng b) { return *this = *this / b; }
  friend bool operator==(Sng a, Sng b) { return a.v_ == b.v_; }
  friend auto operator<=>(Sng a, Sng b) { return a.v_ <=> b.v_; }

 private:
  float v_ = 0.0f;
};

// Rounds an exact value to single precision, ties away from zero; reports overflow.
Sng RoundToSng(double exact);
// Double-precision operations for the calculator: IEEE double, with overflow and division
// by zero reported and replaced by the largest double (keeping the sign).
double DAdd(double a, double b);
double DSub(double a, double b);
double DMul(double a, double b);
double DDiv(double a, double b);

// Real to 16-bit integer, half away from zero (2.5 -> 3, -2.5 -> -3). Out of range: the
// largest value of the type, reported as overflow.
int16_t ToInt16(double v);
// Whole part toward minus infinity (the drills' INT), as a single-precision real.
Sng Floor(Sng v);
// Whole part toward zero (FIX).
Sng Trunc(Sng v);
// 16-bit integer arithmetic with overflow reported and the result clamped.
int16_t I16(long v);

// The text of a single-precision number: a blank before a value that is not negative, "-"
// before a negative one, at most 6 significant digits rounded half up at the seventh, no
// trailing zeros behind the point, no point when no digit follows, no "0" before the point
// (0.4 -> " .4", 16 -> " 16", -0.25 -> "-.25"). Values that need more than 6 digits before the
// point or whose first digit lies beyond the sixth place behind it use the exponent form
// " 1.23456E+07" / " 1E-07" (mantissa as above, "E", sign, two digits).
std::string SngText(Sng v);
// The text of a double: the same rules with up to 16 significant digits, exponent "D".
std::string DblText(double v);

// The value of a text read from its start as a decimal number: optional blanks, a sign,
// digits with at most one point, an optional exponent (E or D); reading stops at the first
// character that does not fit. "16." -> 16, "016" -> 16, ".4" -> 0.4, "" and "." -> 0.
Sng ReadSng(std::string_view text);
double ReadDbl(std::string_view text);

}  // namespace rt
