// drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE]
// Runs a drill headless in the current directory from a key script; see the README.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "drillsim/drill_list.h"
#include "platform/headless/headless.h"
#include "platform/render/picture.h"

namespace {

int Usage() {
  std::cerr << "usage: drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE]\n"
            << "drills:";
  for (const auto& d : drills::AllDrills()) std::cerr << ' ' << d.name;
  std::cerr << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  const drills::DrillEntry* entry = nullptr;
  for (const auto& d : drills::AllDrills())
    if (name == d.name) entry = &d;
  if (!entry) {
    std::cerr << "drillsim: unknown drill " << name << "\n";
    return Usage();
  }
  pc98::TimeOfDay start;
  std::string script_file = "-", out_file;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--time") {
      const auto t = pc98::ParseTimeOfDay(v);
      if (!t) {
        std::cerr << "drillsim: --time needs HH:MM:SS\n";
        return 2;
      }
      start = *t;
    } else if (a == "--script") {
      script_file = v;
    } else if (a == "--out") {
      out_file = v;
    } else {
      return Usage();
    }
  }
  std::ifstream script_stream;
  if (script_file != "-") {
    script_stream.open(script_file);
    if (!script_stream) {
      std::cerr << "drillsim: cannot read " << script_file << "\n";
      return 2;
    }
  }
  std::istream& script = script_file == "-" ? std::cin : script_stream;
  std::ofstream out_stream;
  if (!out_file.empty()) {
    out_stream.open(out_file);
    if (!out_stream) {
      std::cerr << "drillsim: cannot write " << out_file << "\n";
      return 2;
    }
  }
  std::ostream& out = out_file.empty() ? std::cout : out_stream;

  std::optional<pc98::Font> font;
  try {
    font.emplace(pc98::Font::Load());
  } catch (const pc98::FontMissing& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  const pc98::SimResult r = pc98::Simulate([&](pc98::Machine& m) { entry->make(m)->MainLoop(); },
                                           script, out, start, &*font);
  if (!r.menu_error.empty())
    std::cerr << "drillsim: could not start MENU.EXE: " << r.menu_error << "\n";
  if (r.stop == pc98::SimStop::kScriptError && !r.ended) {
    std::cerr << "drillsim: " << r.output << "\n";
    return 2;
  }
  return r.exit_code;
}
