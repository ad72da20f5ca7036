// A qtydrill that, where it places a field, does one more thing, chosen by OS_CALL when it is
// built: the layers check must let the ordinary library code pass (OS_CALL 0) and name each
// call that reaches the operating system, whichever way the source spells it, or that reaches
// into the machine layer past its interface (the tools' file writers, the machine's own
// helpers).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/program_file.h"
#include "platform/write_all.h"
#include "qtydrill/qtydrill.h"

namespace os_call_drill {

class OsCallDrill : public qtydrill::QtyDrill {
 public:
  using QtyDrill::QtyDrill;

 protected:
  fw::FieldFrame FieldRect(int wx, int wy) const override;
};

fw::FieldFrame OsCallDrill::FieldRect(int wx, int wy) const {
  fw::FieldFrame f = QtyDrill::FieldRect(wx, wy);
#if OS_CALL == 0
  // What drill code does every day: strings, containers, sorting, callbacks, string streams.
  std::vector<std::string> names = {"mol", std::to_string(wx), std::string(3, 'g')};
  std::sort(names.begin(), names.end());
  std::map<std::string, int> by_name;
  std::unordered_map<int, std::string> by_number;
  for (const std::string& n : names) {
    by_name[n] = static_cast<int>(n.size());
    by_number[wy] += n;
  }
  std::ostringstream text;
  text << by_name.size() << by_number[wy] << f.x1;
  const std::function<int(int)> twice = [](int v) { return 2 * v; };
  auto owned = std::make_unique<std::vector<int>>(static_cast<size_t>(twice(wy) + 1));
  if (text.str().size() + owned->size() > 1000) f.x1 += 1;
#elif OS_CALL == 1
  if (::system("ls") == 0) f.x1 += 1;
#elif OS_CALL == 2
  if (std::getenv("DRILL_WIDE")) f.x2 += 1;
#elif OS_CALL == 3
  std::ofstream("field.txt") << f.x1;
#elif OS_CALL == 4
  if (std::filesystem::exists("MENU.EXE")) f.y1 += 1;
#elif OS_CALL == 5
  std::random_device seed;
  f.y2 += seed() % 2;
#elif OS_CALL == 6
  if (pc98::WriteAll(1, &f, sizeof f) == 0) f.y2 += 1;
#elif OS_CALL == 7
  if (!pc98::FindProgramFile("MENU.EXE").empty()) f.y2 += 1;
#else
#error "OS_CALL must be 0 to 7"
#endif
  return f;
}

}  // namespace os_call_drill
