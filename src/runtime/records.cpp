#include "runtime/records.h"

#include <algorithm>
#include <optional>

#include "runtime/fault.h"
#include "runtime/sjis.h"

namespace rt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits one line into its items. A quoted item runs to the closing quote (or the end of the
// line) and keeps everything inside; whatever stands between its closing quote and the next
// comma is ignored. An unquoted item loses its leading and trailing blanks. A line of n
// commas holds n + 1 items, empty ones included.
std::vector<std::string> SplitLine(std::string_view line) {
  std::vector<std::string> items;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      item = line.substr(i + 1, end - i - 1);
      i = end;
      while (i < line.size() && line[i] != ',') ++i;
    } else {
      const size_t comma = std::min(line.find(',', i), line.size());
      size_t end = comma;
      while (end > i && IsBlank(line[end - 1])) --end;
      item = line.substr(i, end - i);
      i = comma;
    }
    items.push_back(Sjis(item));
    if (i >= line.size()) break;
    ++i;  // past the comma
  }
  return items;
}

// The value of a number item written as "&H" and hexadecimal digits (a 16-bit word, as the
// glyph codes are written); nothing for a decimal item.
std::optional<double> HexValue(std::string_view item) {
  size_t i = 0;
  while (i < item.size() && IsBlank(item[i])) ++i;
  if (item.size() >= i + 2 && item[i] == '&' && (item[i + 1] == 'H' || item[i + 1] == 'h')) {
    long value = 0;
    for (i += 2; i < item.size(); ++i) {
      const char c = item[i];
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        break;
      }
      value = value * 16 + digit;
      if (value > 0xFFFF) RaiseFault(kFaultOverflow);
    }
    // Like every hexadecimal constant of the drills' language, the word is signed.
    return static_cast<double>(value > 0x7FFF ? value - 0x10000 : value);
  }
  return std::nullopt;
}

}  // namespace

Records::Records(std::vector<RecordTable> tables) {
  for (const RecordTable& table : tables) {
    starts_.emplace_back(table.name, items_.size());
    for (const std::string& line : table.lines) {
      for (std::string& item : SplitLine(line)) items_.push_back(std::move(item));
    }
  }
}

void Records::Restore(std::string_view table) {
  for (const auto& [name, start] : starts_) {
    if (name == table) {
      cursor_ = start;
      return;
    }
  }
  RaiseFault(kFaultIllegalCall);
}

void Records::Restore() { cursor_ = 0; }

std::string Records::ReadText() {
  if (cursor_ >= items_.size()) RaiseFault(kFaultOutOfData);
  return items_[cursor_++];
}

Sng Records::ReadSng() {
  const std::string item = ReadText();
  const std::optional<double> hex = HexValue(item);
  return hex ? Sng(*hex) : rt::ReadSng(item);
}

double Records::ReadDbl() {
  const std::string item = ReadText();
  const std::optional<double> hex = HexValue(item);
  return hex ? *hex : rt::ReadDbl(item);
}

int16_t Records::ReadInt() { return ToInt16(ReadDbl()); }

}  // namespace rt
