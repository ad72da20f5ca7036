// Built-in record lists: the drills' tables compiled into the program as lines of items
// separated by commas, read in order through one cursor. The cursor can be moved to the
// first record of a named table. An item in double quotes keeps its blanks (and may hold
// commas); an item without them loses its leading and trailing blanks and keeps inner ones.
// Lines are written in UTF-8 in the sources and read as Shift-JIS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/real.h"

namespace rt {

struct RecordTable {
  std::string name;                // the label the cursor can be moved to
  std::vector<std::string> lines;  // UTF-8 source lines, each holding one or more items
};

class Records {
 public:
  explicit Records(std::vector<RecordTable> tables);
  // Moves the cursor to the first item of the named table; fault 5 for an unknown name.
  void Restore(std::string_view table);
  // Moves the cursor to the very first item.
  void Restore();
  // The next item as Shift-JIS text; fault 4 past the last item of the last table.
  std::string ReadText();
  // The next item as a number: decimal, or hexadecimal with the prefix "&H".
  Sng ReadSng();
  double ReadDbl();
  int16_t ReadInt();

 private:
  std::vector<std::string> items_;  // every item, in reading order, already Shift-JIS
  std::vector<std::pair<std::string, size_t>> starts_;
  size_t cursor_ = 0;
};

}  // namespace rt
