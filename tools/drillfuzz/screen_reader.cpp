/*
 * Reads the text screen cell by cell, where a full-width character takes two cells. CellsText
 * rebuilds Shift-JIS from left to right, and CellsUtf8 converts its result. ReadScore walks
 * leftwards from the suffix instead, stepping over whole characters with CharEndingAt. FixedText
 * turns its text into cell codes once, so that each ShownOn call only compares numbers.
 */
#include "screen_reader.h"

#include "runtime/sjis.h"

namespace fuzz {

using pc98::Machine;
using pc98::TextCell;

namespace {

bool IsSign(const TextCell& c) {
  return (c.part == TextCell::kSingle && (c.code == '-' || c.code == '+')) || c.code == 0x817B ||
         c.code == 0x817C;  // ＋ －
}

// The code of the character whose last cell is at `col` of `row`; `col` moves to its first
// cell.
uint16_t CharEndingAt(const Machine& m, int& col, int row) {
  // The reference is bound before `col` moves, so a right half returns its own code, which must be
  // the whole character's.
  const TextCell& c = m.cell(col, row);
  if (c.part == TextCell::kRight && col > 0) --col;
  return c.code;
}

}  // namespace

std::string CellsText(const Machine& m, int col, int row, int cols) {
  std::string s;
  for (int c = col; c < col + cols; ++c) {
    const TextCell& cell = m.cell(c, row);
    // The left cell already gave both bytes; a range that starts on a right half therefore leaves
    // that character out.
    if (cell.part == TextCell::kRight) continue;
    if (cell.part != TextCell::kSingle) s += static_cast<char>(cell.code >> 8);
    s += static_cast<char>(cell.code & 0xFF);
  }
  return s;
}

std::string CellsUtf8(const Machine& m, int from, int to, int row) {
  return rt::Utf8(CellsText(m, from, row, to - from + 1));
}

bool Shows(const Machine& m, int col, int row, int cols, uint8_t attribute) {
  for (int c = col; c < col + cols; ++c)
    if (m.cell(c, row).attr == attribute && m.cell(c, row).code != 0x20) return true;
  return false;
}

std::string Ascii(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    const auto next = i + 1 < sjis.size() ? static_cast<uint8_t>(sjis[i + 1]) : 0;
    if (b == 0x82 && next >= 0x4F && next <= 0x58) {
      // The bytes 82 51 give '0' + 0x51 - 0x4F, which is '2'.
      out += static_cast<char>('0' + next - 0x4F);
      ++i;
    } else if (b == 0x81 && next == 0x44) {  // ．
      out += '.';
      ++i;
    } else if (b == 0x81 && next == 0x40) {
      ++i;
    } else if (b != ' ') {
      out += static_cast<char>(b);
    }
  }
  return out;
}

bool IsBlank(const TextCell& c) {
  return (c.part == TextCell::kSingle && c.code == 0x20) || c.code == 0x8140;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::vector<uint16_t> CellCodes(std::string_view sjis) {
  std::vector<uint16_t> codes;
  for (const std::string& ch : rt::Chars(sjis)) {
    uint16_t code = static_cast<uint8_t>(ch[0]);
    if (ch.size() == 2) code = static_cast<uint16_t>(code << 8 | static_cast<uint8_t>(ch[1]));
    codes.push_back(code);
  }
  return codes;
}

ScoreCells ReadScore(const Machine& m, int row, int right, const std::vector<uint16_t>& suffix) {
  ScoreCells score;
  // The suffix, last character first.
  int col = right;
  for (auto code = suffix.rbegin(); code != suffix.rend(); ++code) {
    // A mismatch or the screen's left edge returns with `shown` still false and the value 0.
    if (col < 0 || m.cell(col, row).code != *code) return score;
    CharEndingAt(m, col, row);
    --col;
  }
  score.shown = true;
  const uint8_t attr = m.cell(right, row).attr;
  int digits = 0;
  long scale = 1;  // of the next digit, read right to left
  bool plain = true;
  while (col >= 0 && m.cell(col, row).attr == attr && !IsBlank(m.cell(col, row))) {
    const uint16_t code = CharEndingAt(m, col, row);
    // １２０ adds 0 * 1, then 2 * 10, then 1 * 100. Stopping at nine digits keeps value and scale
    // within a 32-bit long; a tenth makes the score wrong.
    if (code >= 0x824F && code <= 0x8258 && digits < 9) {
      score.value += (code - 0x824F) * scale;
      scale *= 10;
      ++digits;
    } else {
      plain = false;
    }
    --col;
  }
  // A sign just before the score's band is part of what it reads.
  if (col >= 0 && IsSign(m.cell(col, row))) {
    CharEndingAt(m, col, row);
    plain = false;
    --col;
  }
  // `col` is now one cell left of the last character taken, so the text starts at col + 1 and
  // includes the suffix.
  if (!plain || digits == 0) score.wrong = CellsUtf8(m, col + 1, right, row);
  return score;
}

// Gives 0 when "第" or the digits after it are missing. Blanks are skipped, and the first other
// character ends the number: "第１２問" goes 1, then 1 * 10 + 2 = 12.
int NumberAfterDai(const std::string& utf8) {
  const size_t at = utf8.find("第");
  if (at == std::string::npos) return 0;
  int n = 0;
  for (size_t i = at + std::string("第").size(); i < utf8.size();) {
    if (utf8[i] == ' ') {
      ++i;
      continue;
    }
    // Full-width digits are EF BC 90..99 in UTF-8.
    if (i + 2 < utf8.size() && static_cast<uint8_t>(utf8[i]) == 0xEF &&
        static_cast<uint8_t>(utf8[i + 1]) == 0xBC && static_cast<uint8_t>(utf8[i + 2]) >= 0x90 &&
        static_cast<uint8_t>(utf8[i + 2]) <= 0x99) {
      n = n * 10 + (static_cast<uint8_t>(utf8[i + 2]) - 0x90);
      i += 3;
      continue;
    }
    break;
  }
  return n;
}

FixedText::FixedText(const std::string& text, int col, int row) : row_(row) {
  for (const uint16_t code : CellCodes(rt::Sjis(text))) {
    cells_.emplace_back(col, code);
    col += code > 0xFF ? 2 : 1;
  }
}

bool FixedText::ShownOn(const Machine& m) const {
  if (cells_.empty()) return false;
  // Compares the first cell of each character; one that would start past the last column makes the
  // text not shown.
  for (const auto& [col, code] : cells_)
    if (col >= Machine::kColumns || m.cell(col, row_).code != code) return false;
  return true;
}

}  // namespace fuzz
