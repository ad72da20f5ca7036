/*
 * Checks rounding, fault reporting, number texts and text reading for single, double and 16-bit
 * values, largely through tables of inputs and expected results. The fixture swaps in a recording
 * sink for the length of a test, so a test can compare which faults were reported and in what
 * order, or require that there were none. Floating results are compared for exact equality,
 * because the last bit is what the rounding rules decide.
 */
#include "runtime/real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace rt {
namespace {

class RecordingSink : public RealFaultSink {
 public:
  // Keeps repeats and order, so a fault reported twice for one operation makes a comparison fail.
  void OnRealFault(RealFault fault) override { faults.push_back(fault); }
  std::vector<RealFault> faults;
};

class RealTest : public ::testing::Test {
 protected:
  // The previous sink must go back in TearDown: sink_ dies with the fixture, and the runtime's
  // global pointer would otherwise still point to it.
  void SetUp() override { previous_ = SetRealFaultSink(&sink_); }
  void TearDown() override { SetRealFaultSink(previous_); }
  RecordingSink sink_;

 private:
  RealFaultSink* previous_ = nullptr;
};

// Takes the float unchanged. Sng's constructor from double would round instead, turning an
// infinity or a NaN into the largest float and reporting an overflow.
Sng F(float f) { return Sng::FromFloat(f); }

// a op b; with floats, the hardware's own operation, which rounds ties to even.
template <class T>
T Apply(char op, T a, T b) {
  // With T = Sng the same expressions pick the overloaded operators, so one table drives both
  // rounding rules.
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    default:
      return a / b;
  }
}

float Native(char op, float a, float b) {
  volatile float x = a, y = b;  // keeps the compiler from folding the operation
  return Apply<float>(op, x, y);
}

TEST_F(RealTest, ExactTiesGoAwayFromZeroWhereTiesToEvenWouldNot) {
  const float tiny = std::ldexp(1.0f, -149);  // the smallest subnormal
  struct Case {
    char op;
    float a, b, expected;
  } cases[] = {
      {'+', 1.0f, std::ldexp(1.0f, -24), 1.0f + std::ldexp(1.0f, -23)},
      {'-', -1.0f, std::ldexp(1.0f, -24), -1.0f - std::ldexp(1.0f, -23)},
      {'*', 4097.0f, 4097.0f, 16785410.0f},  // 16785409 lies halfway between two floats
      {'*', -4097.0f, 4097.0f, -16785410.0f},
      {'/', 5 * tiny, 2.0f, 3 * tiny},  // 2.5 units of the last place
  };
  // Worked case: 4097 * 4097 = 16785409, and floats of that size are 2 apart. The neighbours are
  // 16785408 and 16785410; ties-to-even takes the first, away from zero the second. Likewise 5 *
  // tiny / 2 is 2.5 units, which becomes 3 here and 2 in hardware.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.op) + " " + std::to_string(c.a));
    EXPECT_EQ(Apply(c.op, F(c.a), F(c.b)).f(), c.expected);
    EXPECT_NE(Native(c.op, c.a, c.b), c.expected) << "not a case where the two rules differ";
  }
  EXPECT_EQ(RoundToSng(16777217.0).f(), 16777218.0f);
  EXPECT_EQ(RoundToSng(-16777219.0).f(), -16777220.0f);  // here ties-to-even agrees
  EXPECT_TRUE(sink_.faults.empty());
}

TEST_F(RealTest, InexactResultsRoundToNearest) {
  EXPECT_EQ((F(1.0f) / F(3.0f)).f(), 1.0f / 3.0f);
  EXPECT_EQ((F(2.0f) / F(3.0f)).f(), 2.0f / 3.0f);
  EXPECT_EQ(Sng(0.1).f(), 0.1f);
  EXPECT_EQ(Sng(22.4).f(), 22.4f);
  EXPECT_EQ((F(0.1f) * F(3.0f)).f(), 0.1f * 3.0f);
  // The double sum drops the 1, which survives only as a positive remainder. The sum is already a
  // whole number of float units, so the remainder must not move it.
  EXPECT_EQ((F(1e30f) + F(1.0f)).f(), 1e30f);
  EXPECT_EQ((F(1.0f) - F(std::ldexp(1.0f, -60))).f(), 1.0f);
  // One double step below the midpoint between 1 and the next float, so it has to round down.
  EXPECT_EQ(RoundToSng(1.0 + std::ldexp(1.0, -24) - std::ldexp(1.0, -52)).f(), 1.0f);
}

TEST_F(RealTest, OverflowAndDivisionByZeroGiveTheLargestValueAndAreReported) {
  struct Case {
    Sng result;
    float expected;
    RealFault fault;
  };
  // The results are computed while the array is initialised, and braced initialisers are evaluated
  // in order, so the sink receives the faults in row order. 0 / 0 gives the positive largest value
  // because a zero dividend never counts as negative.
  const Case cases[] = {
      {F(FLT_MAX) * F(2.0f), FLT_MAX, RealFault::kOverflow},
      {F(-FLT_MAX) * F(2.0f), -FLT_MAX, RealFault::kOverflow},
      {F(FLT_MAX) + F(FLT_MAX), FLT_MAX, RealFault::kOverflow},
      {F(-FLT_MAX) - F(FLT_MAX), -FLT_MAX, RealFault::kOverflow},
      {RoundToSng(1e39), FLT_MAX, RealFault::kOverflow},
      // Half a unit above the largest float is a tie and goes away, out of range.
      {RoundToSng(double{FLT_MAX} + std::ldexp(1.0, 103)), FLT_MAX, RealFault::kOverflow},
      {F(1.0f) / F(0.0f), FLT_MAX, RealFault::kDivisionByZero},
      {F(-1.0f) / F(0.0f), -FLT_MAX, RealFault::kDivisionByZero},
      {F(0.0f) / F(0.0f), FLT_MAX, RealFault::kDivisionByZero},
  };
  std::vector<RealFault> expected_faults;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result.f(), cases[i].expected) << "case " << i;
    expected_faults.push_back(cases[i].fault);
  }
  EXPECT_EQ(sink_.faults, expected_faults) << "each case reports its fault once";
  sink_.faults.clear();
  // Floats next to FLT_MAX are 2^104 apart, so 2^102 is a quarter of a step and rounds back down,
  // while the 2^103 in the table is the tie that overflows.
  EXPECT_EQ(RoundToSng(double{FLT_MAX} + std::ldexp(1.0, 102)).f(), FLT_MAX);
  EXPECT_TRUE(sink_.faults.empty()) << "a value that rounds to the largest float is no overflow";
}

TEST_F(RealTest, DoubleOperationsReportOverflowAndDivisionByZero) {
  EXPECT_EQ(DMul(DBL_MAX, 2.0), DBL_MAX);
  EXPECT_EQ(DSub(-DBL_MAX, DBL_MAX), -DBL_MAX);
  EXPECT_EQ(DDiv(-3.0, 0.0), -DBL_MAX);
  EXPECT_EQ(DAdd(0.1, 0.2), 0.1 + 0.2);
  EXPECT_EQ(DDiv(1.0, 4.0), 0.25);
  EXPECT_EQ(sink_.faults,
            (std::vector{RealFault::kOverflow, RealFault::kOverflow, RealFault::kDivisionByZero}));
}

// Runs outside the fixture, so it has to remove the sink and put it back itself.
TEST(RealNoSinkTest, FaultsWithoutASinkStillGiveTheLargestValue) {
  RealFaultSink* previous = SetRealFaultSink(nullptr);
  EXPECT_EQ((Sng::FromFloat(1.0f) / Sng::FromFloat(0.0f)).f(), FLT_MAX);
  EXPECT_EQ(DDiv(1.0, 0.0), DBL_MAX);
  SetRealFaultSink(previous);
}

TEST_F(RealTest, IntegersRoundHalfAwayFromZeroAndClampOnOverflow) {
  struct Case {
    double v;
    int16_t expected;
    bool overflow;
  } cases[] = {
      {2.5, 3, false},        {-2.5, -3, false},         {2.4999, 2, false},
      {0.5, 1, false},        {-0.4, 0, false},          {32767.4, 32767, false},
      {32767.5, 32767, true}, {-32768.4, -32768, false}, {-32768.5, -32768, true},
      {1e10, 32767, true},    {-1e10, -32768, true},
  };
  // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
  // 32768 and is clamped and reported.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    sink_.faults.clear();
    EXPECT_EQ(ToInt16(c.v), c.expected);
    EXPECT_EQ(sink_.faults.size(), c.overflow ? 1u : 0u);
  }
  sink_.faults.clear();
  EXPECT_EQ(I16(32767), 32767);
  EXPECT_EQ(I16(-40000), -32768);
  EXPECT_EQ(I16(40000), 32767);
  EXPECT_EQ(sink_.faults.size(), 2u);
  EXPECT_EQ(Floor(F(-2.5f)).f(), -3.0f);
  EXPECT_EQ(Floor(F(2.5f)).f(), 2.0f);
  EXPECT_EQ(Trunc(F(-2.5f)).f(), -2.0f);
}

TEST_F(RealTest, SingleTextHasSixDigitsRoundedHalfUp) {
  struct Case {
    Sng v;
    const char* text;
  } cases[] = {
      {F(0.4f), " .4"},
      {F(16.0f), " 16"},
      {F(36.5f), " 36.5"},
      {F(0.6f) * F(22.4f), " 13.44"},  // the float 13.4399995...
      {F(22.4f), " 22.4"},
      {F(-0.25f), "-.25"},
      {F(0.0f), " 0"},
      {F(-0.0f), " 0"},
      {F(100.0f), " 100"},
      {F(123456.0f), " 123456"},
      {F(100000.5f), " 100001"},  // an exact half at the seventh digit goes up
      {F(1.0f) / F(3.0f), " .333333"},
      {F(2.0f) / F(3.0f), " .666667"},
      {F(-2.0f) / F(3.0f), "-.666667"},
      {Sng(1.000005), " 1.00001"},  // the float 1.00000500679...
      {Sng(1.0000049), " 1"},       // the float 1.00000488758...
      {F(0.1f) * F(3.0f), " .3"},
      {Sng(0.000001), " .000001"},
      {Sng(0.0000123456), " .0000123456"},
      {Sng(0.0000001), " 1E-07"},
      {Sng(-0.00000012345), "-1.2345E-07"},
      {F(999999.0f), " 999999"},
      {F(999999.5f), " 1E+06"},
      {F(1234565.0f), " 1.23457E+06"},  // ties-to-even would say 1.23456
      {F(1e20f), " 1E+20"},
      {F(FLT_MAX), " 3.40282E+38"},
      // Raw bits no operation produces show as what an overflow leaves behind.
      {F(INFINITY), " 3.40282E+38"},
      {F(-INFINITY), "-3.40282E+38"},
      {F(NAN), " 3.40282E+38"},
  };
  // Rounding comes before the choice of form. 999999.5 has the digits 9999995; the seventh raises
  // the sixth, the carry runs through all the nines, and the result is 1 with the point one place
  // further right. That makes seven places before the point, so the exponent form " 1E+06" is
  // used.
  for (const Case& c : cases) {
    EXPECT_EQ(SngText(c.v), c.text) << "value " << c.v.d();
  }
}

TEST_F(RealTest, DoubleTextHasSixteenDigitsRoundedHalfUp) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.25, " .25"},
      {-0.25, "-.25"},
      {20.0, " 20"},
      {0.0, " 0"},
      {0.1, " .1"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},  // the double is .66666666666666662965...
      {1234567890123456.5, " 1234567890123457"},
      {123456789012345.67, " 123456789012345.7"},
      {1e16, " 1D+16"},
      {1e-17, " 1D-17"},
      {1e-16, " .0000000000000001"},
      {-1.5e300, "-1.5D+300"},
      {INFINITY, " 1.797693134862316D+308"},
      {-INFINITY, "-1.797693134862316D+308"},
      {NAN, " 1.797693134862316D+308"},
  };
  // The limits of the plain form move with the 16 digits: 1e-16 still has its first digit in the
  // sixteenth place behind the point, while 1e-17 and the 17-digit 1e16 need an exponent.
  for (const Case& c : cases) {
    EXPECT_EQ(DblText(c.v), c.text) << "value " << c.v;
  }
}

TEST_F(RealTest, ReadingTakesTheDecimalNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"16", 16},      {"16.", 16},    {"016", 16},     {"16.0", 16},     {".4", 0.4},
      {"0.40", 0.4},   {"", 0},        {".", 0},        {"-0.25", -0.25}, {"5.", 5},
      {"  12abc", 12}, {"1.2.3", 1.2}, {"1E2", 100},    {"1D-2", 0.01},   {"2.5e+1", 25},
      {"1E", 1},       {"1E+", 1},     {"+5", 5},       {"-", 0},         {"-.5", -0.5},
      {"x12", 0},      {"1 2", 1},     {" 36.5", 36.5}, {"0.000", 0},     {"1e-400", 0},
  };
  // An exponent letter without digits is ignored, and a second point ends the number. "1e-400" is
  // too small for a double and becomes 0 without a fault, unlike a value that is too large.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadDbl(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ReadSng(c.text).f(), static_cast<float>(c.value)) << '"' << c.text << '"';
  }
  EXPECT_TRUE(sink_.faults.empty());
}

TEST_F(RealTest, ReadingRoundsTheTextItselfToSingle) {
  EXPECT_EQ(ReadSng("0.1").f(), 0.1f);
  EXPECT_EQ(ReadSng("16777217").f(), 16777218.0f);  // a tie, away from zero
  EXPECT_EQ(ReadSng("-16777217").f(), -16777218.0f);
  // The nearest double of this text is the tie 16777217 itself; the text lies below it.
  EXPECT_EQ(ReadSng("16777216.99999999999").f(), 16777216.0f);
  // The comparison of magnitudes gives -1, ReadSng flips it to 1 for the negative number, and
  // RoundParts flips it back, so the magnitude rounds down just as for the positive text.
  EXPECT_EQ(ReadSng("-16777216.99999999999").f(), -16777216.0f);
  EXPECT_EQ(ReadSng("16777217.00000000001").f(), 16777218.0f);
  EXPECT_TRUE(sink_.faults.empty());
}

TEST_F(RealTest, ReadingBeyondTheRangeGivesTheLargestValue) {
  EXPECT_EQ(ReadDbl("1e400"), DBL_MAX);
  // The scanner stops accumulating the exponent at 999999, so the long digit string cannot
  // overflow the integer and still counts as far out of range.
  EXPECT_EQ(ReadDbl("-1e999999999999"), -DBL_MAX);
  EXPECT_EQ(ReadSng("1e39").f(), FLT_MAX);
  EXPECT_EQ(ReadSng("-1e400").f(), -FLT_MAX);
  // One fault for each text. 1e39 fits a double and overflows only when rounded to single; for
  // -1e400 the conversion to double reports, and ReadSng returns at once, since rounding that
  // result would report again.
  EXPECT_EQ(sink_.faults, std::vector<RealFault>(4, RealFault::kOverflow));
}

}  // namespace
}  // namespace rt
