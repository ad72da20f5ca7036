/*
 * Paints a keypad over graphics and text, then turns key presses into calls on state_, which
 * answers through the CalcScreen overrides at the end to change the display line and memory mark.
 * Draw has to come before Run, because it loads the captions and digit glyphs that CalcFlashKey
 * and ShowDisplay print. The calculation stays in state_ when Run returns, so the next Run goes on
 * with the same entry and pending operation unless Draw has reset them.
 */
#include "calculator/calculator.h"

#include <optional>

#include "runtime/sjis.h"

namespace calc {

namespace {

// The key faces: 4 columns (I) by 5 rows (J), each two text cells.
constexpr int FaceCol(int i) { return 65 + 3 * (i - 1); }
constexpr int FaceRow(int j) { return 9 + 2 * (j - 1); }
// AC (1,1) and CE (2,1) wear red captions and flash yellow; every other face black and white.
constexpr bool IsClearKey(int i, int j) { return j == 1 && i <= 2; }

using namespace pc98::color;
namespace held = pc98::held;

// A half-width character in a caption record stands for the PC-98 half glyph that shows it.
std::string WithHalfGlyphs(const std::string& item) {
  std::string out;
  for (const std::string& ch : rt::Chars(item)) {
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    // The range leaves out the space, and a double-byte character fails the size test, so both
    // pass through unchanged.
    if (ch.size() == 1 && c >= 0x21 && c <= 0x7E) {
      out += rt::HalfGlyph(static_cast<char>(c));
    } else {
      out += ch;
    }
  }
  return out;
}

// The character tests of the key loop, in their order: the key character, its face and what
// the key does (a digit, the point, an operation code for IKEI, or the memory store).
struct CharKey {
  char ch;
  int i, j;
  int operation;  // 1-5 for the operator keys, 0 otherwise
};
// The point and the comma carry operation 0 just as the digits do, so Run has to test for them
// before it falls through to CalcDigit.
constexpr CharKey kCharKeys[] = {
    {'0', 1, 5, 0}, {'1', 1, 4, 0}, {'2', 2, 4, 0}, {'3', 3, 4, 0}, {'4', 1, 3, 0}, {'5', 2, 3, 0},
    {'6', 3, 3, 0}, {'7', 1, 2, 0}, {'8', 2, 2, 0}, {'9', 3, 2, 0}, {'.', 3, 5, 0}, {'+', 4, 3, 1},
    {'-', 3, 1, 2}, {'*', 4, 2, 3}, {'/', 4, 1, 4}, {'=', 4, 4, 5}, {',', 2, 5, 0},
};

}  // namespace

rt::RecordTable CalculatorRecords() {
  return {kRecordTable,
          {
              "AC,CE,－,÷",
              "７,８,９,×",
              "４,５,６,＋",
              "１,２,３,＝",
              "０,Ｍ,．,MR",
              "0,1,2,3,4,5,6,7,8,9",
          }};
}

std::vector<rt::RecordTable> WithCalculatorRecords(std::vector<rt::RecordTable> records) {
  records.push_back(CalculatorRecords());
  return records;
}

// state_ receives a reference to this object while it is still being built; CalcState only stores
// it, so no override runs before the glyph strings exist.
Calculator::Calculator(pc98::Machine& m, rt::Records& records)
    : m_(m),
      records_(records),
      state_(*this),
      in_use_(rt::Sjis(kInUseText)),
      blanks10_(10, ' '),
      blanks11_(11, ' '),
      blanks3_(3, ' '),
      glyph_0_(rt::HalfGlyph('0')),
      glyph_e_(rt::HalfGlyph('E')),
      glyph_m_(rt::HalfGlyph('M')) {}

void Calculator::CalcLoadKeypad() {
  records_.Restore(kRecordTable);
  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 4; ++i) MOJI(i, j) = WithHalfGlyphs(records_.ReadText());
  }
  for (int d = 0; d <= 9; ++d) SUU(d) = WithHalfGlyphs(records_.ReadText());
}

// Takes the row first, whereas PrintAt takes the column first.
void Calculator::Band(int row, int col, int count, int color) {
  m_.PaintAttr(row, col, count, pc98::attr::Band(color));
}

void Calculator::PrintAt(int col, int row, const std::string& sjis) {
  m_.Locate(col, row);
  m_.Print(sjis);
}

void Calculator::Draw() {
  DDISP = 0;
  m_.View(0, 0, 639, 199);
  m_.Window(0, 0, 400, 100);
  m_.Color(kWhite);
  m_.Out68(0x08);
  CalcLoadKeypad();

  // The body with its shadow two units to the right and one below.
  m_.BoxFill(320, 30, 385, 95, kWhite);
  m_.Line(385, 30, 387, 31, kWhite);
  m_.Line(387, 31, 387, 96, kWhite);
  m_.Line(385, 95, 387, 96, kWhite);
  m_.Line(322, 96, 387, 96, kWhite);
  m_.Line(320, 95, 322, 96, kWhite);

  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 4; ++i) {
      // With 1.6 dots a unit across and 2 down, a key is 16 by 10 dots, which is two cells on a
      // 20-row screen. Key (2,3) starts at (340,65), dot (544,130), hence column 68, row 13, just
      // where FaceCol and FaceRow put its caption.
      const double x1 = 325 + 15 * (i - 1), x2 = x1 + 10;
      const double y1 = 45 + 10 * (j - 1), y2 = y1 + 5;
      m_.Line(x2, y1, x2 + 1, y1 + 1, kBlack);
      m_.Line(x2 + 1, y1 + 1, x2 + 1, y2 + 1, kBlack);
      m_.Line(x1 + 1, y2 + 1, x2 + 1, y2 + 1, kBlack);
      m_.Line(x1, y2, x1 + 1, y2 + 1, kBlack);
    }
  }

  m_.Color(kWhite);
  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 4; ++i) {
      PrintAt(FaceCol(i), FaceRow(j), MOJI(i, j));
      // The band has to follow the caption, because printing gives the cells the plain attribute
      // of the current text colour.
      Band(FaceRow(j), FaceCol(i), 2, IsClearKey(i, j) ? kRed : kBlack);
    }
  }

  m_.Color(kWhite);
  m_.BoxFill(324, 35, 380, 40, kBlack);
  m_.Box(323, 34, 381, 41, kBlack);
  m_.Color(kYellow);
  PrintAt(75, 7, glyph_0_);
  m_.Color(kWhite);

  state_.ResetForProblem();
  DDISP = 1;
}

void Calculator::CalcFlashKey(int i, int j) {
  const int x = FaceCol(i), y = FaceRow(j);
  const bool clear_key = IsClearKey(i, j);
  m_.Color(kBlack);
  PrintAt(x, y, MOJI(i, j));
  Band(y, x, 2, clear_key ? kYellow : kWhite);
  m_.Pause(500);
  m_.Color(kWhite);
  PrintAt(x, y, MOJI(i, j));
  Band(y, x, 2, clear_key ? kRed : kBlack);
}

// The arithmetic keys, MR and CE work only while IOV is not 1; AC and the leaving keys are tested
// outside that check, so an overflow can still be cleared or left.
void Calculator::Run(std::string& I) {
  PrintAt(kInUseCol, kInUseRow, in_use_);
  Band(kInUseRow, kInUseCol, 10, kGreen);
  for (;;) {
    std::optional<uint8_t> byte;
    while (!(byte = m_.Inkey())) {
    }
    I = std::string(1, static_cast<char>(*byte));

    if (state_.IOV != 1) {
      for (const CharKey& key : kCharKeys) {
        if (I[0] != key.ch) continue;
        CalcFlashKey(key.i, key.j);
        if (key.ch == '.') {
          state_.CalcPoint();
        } else if (key.ch == ',') {
          state_.CalcMemoryStore();
        } else if (key.operation != 0) {
          // CalcOperator reads the new operation from IKEI and the pending one from IKEI0. In 1 +
          // 2 =, the plus stores 1 in both, then = sets IKEI to 5 and the pending 1 adds the
          // operands to 3.
          state_.IKEI = key.operation;
          state_.CalcOperator();
        } else {
          state_.CalcDigit(key.ch);
        }
      }
      // Special keys are recognised by the key matrix, not by their byte, and are looked at only
      // once some byte has arrived.
      if (m_.Row(held::kReturn)) {  // MR
        CalcFlashKey(4, 5);
        state_.CalcMemoryRecall();
      }
      if (m_.Row(held::kHelp)) {  // CE
        CalcFlashKey(2, 1);
        state_.CalcClearEntry();
      }
    }
    if (m_.Row(held::kHome)) {  // CLR/HOME: AC
      CalcFlashKey(1, 1);
      state_.CalcAllClear();
    }
    if (m_.Row(held::kRollUpOrDown)) {
      // Printing blanks removes the green band along with the text.
      PrintAt(66, 5, blanks10_);
      return;
    }
  }
}

void Calculator::BlankDisplay() { PrintAt(65, 7, blanks11_); }

void Calculator::ShowDisplay(const std::string& f) {
  std::string text;
  for (char c : f) {
    text += (c >= '0' && c <= '9') ? SUU(c - '0') : std::string(1, c);
  }
  m_.Color(kYellow);
  // Right-aligns to column 75: one character starts there, and the longest text, 11 characters,
  // starts at 65.
  PrintAt(76 - static_cast<int>(f.size()), 7, text);
  m_.Color(kWhite);
}

void Calculator::ShowOverflowMark() {
  m_.Color(kYellow);
  PrintAt(75, 7, glyph_e_);
  m_.Color(kWhite);
}

void Calculator::ShowZero() {
  m_.Color(kYellow);
  PrintAt(75, 7, glyph_0_);
  m_.Color(kWhite);
}

void Calculator::ShowMemoryMark() {
  m_.Color(kBlack);
  PrintAt(65, 6, glyph_m_);
  Band(6, 64, 3, kRed);
  m_.Color(kWhite);
}

void Calculator::BlankMemoryMark() { PrintAt(64, 6, blanks3_); }

}  // namespace calc
