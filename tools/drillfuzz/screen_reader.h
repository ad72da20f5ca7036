// What the fuzzer reads on a drill's screen: cells as text, the score and its cells, the
// problem number after "第", fixed texts at their places, and the text colours it looks for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace fuzz {

// The text colours the answers and the checks read on the screen.
inline constexpr uint8_t kGreenText = pc98::attr::ForColor(pc98::color::kGreen);  // graded right
inline constexpr uint8_t kYellowText = pc98::attr::ForColor(pc98::color::kYellow);

// Cells `col`.. `col + cols - 1` of `row` as one Shift-JIS text.
std::string CellsText(const pc98::Machine& m, int col, int row, int cols);
// Cells `from`.. `to` of `row` as UTF-8.
std::string CellsUtf8(const pc98::Machine& m, int from, int to, int row);
// Whether any of cells `col`.. `col + cols - 1` of `row` shows a character in `attribute`.
bool Shows(const pc98::Machine& m, int col, int row, int cols, uint8_t attribute);
// Full-width digits and point as ASCII; blanks dropped.
std::string Ascii(const std::string& sjis);
// A blank cell: a half-width or a full-width blank.
bool IsBlank(const pc98::TextCell& c);
bool Has(const std::string& s, const char* part);

// The cell code of each character of a Shift-JIS text: a single byte as itself, a double-byte
// character as its two bytes (lead byte high).
std::vector<uint16_t> CellCodes(std::string_view sjis);

// The score as the screen shows it: the cells ending at column `right` of `row` with the
// score's suffix, and left of it, in the suffix's attribute up to a blank, its digits.
struct ScoreCells {
  bool shown = false;  // the suffix is there
  long value = 0;
  std::string wrong;  // the cells (UTF-8) when they hold anything but full-width digits
};
// `suffix`: the suffix's characters as CellCodes gives them.
ScoreCells ReadScore(const pc98::Machine& m, int row, int right,
                     const std::vector<uint16_t>& suffix);

// The number after "第" in a row's text, written in full-width digits ("第１２問", "第 ３ 問").
int NumberAfterDai(const std::string& utf8);

// A fixed text (UTF-8) at its place on the screen, as the character codes of its cells.
class FixedText {
 public:
  FixedText(const std::string& text, int col, int row);
  bool empty() const { return cells_.empty(); }
  // False for no text.
  bool ShownOn(const pc98::Machine& m) const;

 private:
  int row_;
  std::vector<std::pair<int, uint16_t>> cells_;
};

}  // namespace fuzz
