#include "calculator/calc_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/real.h"

namespace calc {

namespace {

constexpr std::size_t kDisplayCells = 11;
constexpr int kSignificant = 16;

double ValueOf(const std::string& text) { return rt::ReadDbl(text); }

}  // namespace

std::string CalcNumberText(double value) {
  if (value == 0) return "0";
  // glibc writes the exact decimal expansion of a double, so its digits can be rounded here
  // half up at the seventeenth significant digit.
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.30e", std::fabs(value));
  std::string_view text(buf);
  std::string digits;
  for (char c : text.substr(0, text.find('e'))) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(buf + text.find('e') + 1);
  std::string sig = digits.substr(0, kSignificant);
  if (digits[kSignificant] >= '5') {
    int k = kSignificant - 1;
    while (k >= 0 && sig[k] == '9') sig[k--] = '0';
    if (k < 0) {
      sig.insert(sig.begin(), '1');
      sig.pop_back();
      ++exponent;
    } else {
      ++sig[k];
    }
  }
  // sig holds d1 d2 ... d16 of the value d1.d2d3... x 10^exponent.
  std::string integer, fraction;
  if (exponent < 0) {
    integer = "0";
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + sig;
  } else if (exponent + 1 >= kSignificant) {
    integer = sig + std::string(static_cast<std::size_t>(exponent + 1 - kSignificant), '0');
  } else {
    integer = sig.substr(0, static_cast<std::size_t>(exponent + 1));
    fraction = sig.substr(static_cast<std::size_t>(exponent + 1));
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = value < 0 ? "-" : "";
  out += integer;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

void CalcState::ResetForProblem() {
  IKEI = 0;
  IKEI0 = 0;
  MAE = 0;
  IOV = 0;
  F.clear();
  F1.clear();
}

void CalcState::StartAfterMemoryOrEquals() {
  MAE = 0;
  if (IMEM == 1) {
    // A digit or point after Ｍ or MR starts a new calculation and drops a pending operation.
    F.clear();
    F1.clear();
    IKEI0 = 0;
    IMEM = 0;
  }
  if (IKEI == 5) {
    // ... and so does one after "=".
    F1.clear();
    F.clear();
    IKEI = 0;
  }
}

void CalcState::CalcDigit(char d) {
  StartAfterMemoryOrEquals();
  if (F == "0" && d == '0') return;
  if (F.size() >= kDisplayCells) return;
  F += d;
  M = F;
  CalcDisplay();
}

void CalcState::CalcPoint() {
  StartAfterMemoryOrEquals();
  if (F.find('.') != std::string::npos) return;
  // No length test: a point after 11 characters overflows the display.
  F += '.';
  CalcDisplay();
}

void CalcState::CalcOperator() {
  if (IKEI0 != 0) {
    if (MAE == 1) {
      if (IKEI == 5) {
        // "=" straight after an operator key ends the calculation with the first operand as
        // its result; nothing stays pending. The display shows it again, for CE may have
        // blanked it since the operator key; an empty operand is the 0 already shown.
        F = F1;
        if (!F.empty()) CalcDisplay();
      } else {
        IKEI0 = IKEI;  // the new operation replaces the pending one
        return;
      }
    } else {
      const double a = ValueOf(F1);
      const double b = ValueOf(F);
      bool divided_by_zero = false;
      switch (IKEI0) {
        case 1:
          KAZ = a + b;
          break;
        case 2:
          KAZ = a - b;
          break;
        case 3:
          KAZ = a * b;
          break;
        default:
          if (b == 0) {
            // No error: a text the display cannot hold, so it shows the overflow mark.
            F = std::string(12, '9');
            divided_by_zero = true;
          } else {
            KAZ = a / b;
          }
          break;
      }
      if (!divided_by_zero) {
        KAZ = std::floor(KAZ * 10000 + 0.5) / 10000;
        CalcResultText();
        // Surplus decimals are cut off, not rounded; a text without a point among its first
        // 11 characters is too long for any cut and overflows.
        if (F.size() > kDisplayCells && F.find('.') < kDisplayCells) F.resize(kDisplayCells);
      }
      CalcDisplay();
    }
  }
  if (IKEI == 5) {
    IKEI0 = 0;
    F1 = F;
    M = F;
    return;
  }
  IMEM = 0;
  F1 = F;
  M = F;
  F.clear();
  IKEI0 = IKEI;
  MAE = 1;
}

void CalcState::CalcResultText() { F = CalcNumberText(KAZ); }

void CalcState::CalcMemoryStore() {
  if (M.empty() || M == "0") {
    CalcAllClear();
    return;
  }
  IMEM = 1;
  MEM = M;
  screen_.ShowMemoryMark();
}

void CalcState::CalcMemoryRecall() {
  IMEM = 1;
  if (MEM.empty()) return;
  F = MEM;
  MAE = 0;
  CalcDisplay();
}

void CalcState::CalcAllClear() {
  // AC clears what a new problem clears, and the memory and the last value as well.
  MEM.clear();
  M.clear();
  ResetForProblem();
  screen_.BlankMemoryMark();
  screen_.BlankDisplay();
  screen_.ShowZero();
}

void CalcState::CalcClearEntry() {
  F.clear();
  screen_.BlankDisplay();
  screen_.ShowZero();
}

void CalcState::CalcDisplay() {
  screen_.BlankDisplay();
  if (F.find('.') == std::string::npos && F.size() >= 2 && F[0] == '0') F.erase(0, 1);
  if (!F.empty() && F[0] == '.') F.insert(F.begin(), '0');
  if (F.size() > kDisplayCells) {
    IOV = 1;
    screen_.ShowOverflowMark();
    return;
  }
  screen_.ShowDisplay(F);
}

}  // namespace calc
