// drillfuzz [--drill NAME]... [--seconds S] [--events N] [--seed S] [--runs N] [--trace]
// Drives every drill (or the ones named) with random key events in virtual time and checks
// that it keeps its promises; prints the figures per drill and every violation with the seed
// and event number that repeat it (--drill NAME --seed S --runs 1 --trace).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "drill_views.h"
#include "drillsim/drill_list.h"
#include "fuzz_run.h"

namespace {

int Usage() {
  std::cerr << "usage: drillfuzz [--drill NAME]... [--seconds S] [--events N] [--seed S] "
               "[--runs N] [--trace]\n"
               "  --seconds S  wall-clock time for all the drills together (default 10)\n"
               "  --events N   stop a drill after N events (default: no limit)\n"
               "  --seed S     seed of the first run; run k has seed S+k (default 1)\n"
               "  --runs N     stop a drill after N runs\n"
               "  --trace      print every event of every run\n"
               "drills:";
  for (const auto& d : drills::AllDrills()) std::cerr << ' ' << d.name;
  std::cerr << "\n";
  return 2;
}

// A directory of our own holding a MENU.EXE, so that the hand-off finds its program file (the
// fuzzer's back end never starts it).
class MenuDir {
 public:
  MenuDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "drillfuzz.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("drillfuzz: cannot make a directory");
    dir_ = tmpl;
    std::ofstream(dir_ / "MENU.EXE") << "";
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~MenuDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  MenuDir(const MenuDir&) = delete;
  MenuDir& operator=(const MenuDir&) = delete;

 private:
  std::filesystem::path dir_, old_;
};

struct Figures {
  uint64_t events = 0, runs = 0, all_done = 0, menu = 0, breaks = 0, abandoned = 0, visits = 0;
  uint64_t scores_read = 0, right_cells = 0, answers_graded = 0, answers_right = 0;
  uint64_t virtual_us = 0;
  int deepest = 0;
  double seconds = 0;
  std::vector<fuzz::Violation> violations;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  double seconds = 10;
  uint64_t max_events = 0, max_runs = 0;
  uint32_t seed = 1;
  bool trace = false, seconds_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trace") {
      trace = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    char* end = nullptr;
    if (a == "--drill") {
      names.push_back(v);
    } else if (a == "--seconds") {
      seconds = std::strtod(v.c_str(), &end);
      seconds_given = true;
    } else if (a == "--events") {
      max_events = std::strtoull(v.c_str(), &end, 10);
    } else if (a == "--seed") {
      seed = static_cast<uint32_t>(std::strtoul(v.c_str(), &end, 10));
    } else if (a == "--runs") {
      max_runs = std::strtoull(v.c_str(), &end, 10);
    } else {
      return Usage();
    }
    if (end && *end) return Usage();
  }
  std::vector<const drills::DrillEntry*> chosen;
  for (const auto& d : drills::AllDrills())
    if (names.empty() || std::find(names.begin(), names.end(), d.name) != names.end())
      chosen.push_back(&d);
  if (chosen.empty() || (!names.empty() && chosen.size() != names.size())) return Usage();

  try {
    for (const auto* d : chosen) fuzz::ViewFor(*d);
  } catch (const fuzz::NoView& e) {
    std::cerr << "drillfuzz: " << e.what() << "\n";
    return 2;
  }

  MenuDir menu_dir;
  const double per_drill = seconds / static_cast<double>(chosen.size());
  bool any = false;
  for (const auto* d : chosen) {
    const fuzz::DrillView view = fuzz::ViewFor(*d);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const bool timed = seconds_given || (max_events == 0 && max_runs == 0);
    while (!(max_events && f.events >= max_events) && !(max_runs && f.runs >= max_runs) &&
           !(timed && elapsed() >= per_drill)) {
      fuzz::RunOptions o;
      o.seed = seed + static_cast<uint32_t>(f.runs);
      if (trace) o.trace = &std::cout;
      if (timed) o.time_up = [&] { return elapsed() >= per_drill; };
      const fuzz::RunResult r = fuzz::FuzzRun(
          d->name, [&](pc98::Machine& m) { d->make(m)->MainLoop(); }, view, o);
      ++f.runs;
      f.events += r.events;
      f.visits += r.visits;
      f.scores_read += r.scores_read;
      f.right_cells += r.right_cells;
      f.answers_graded += r.answers_graded;
      f.answers_right += r.answers_right;
      f.virtual_us += r.virtual_us;
      f.deepest = std::max(f.deepest, r.deepest);
      (r.ending == fuzz::RunResult::kAllDone ? f.all_done
       : r.ending == fuzz::RunResult::kMenu  ? f.menu
       : r.ending == fuzz::RunResult::kBreak ? f.breaks
                                             : f.abandoned)++;
      for (const auto& v : r.violations) {
        std::cout << "VIOLATION " << v << "\n";
        f.violations.push_back(v);
      }
      if (!r.screen.empty()) std::cout << "--- screen at the violation\n" << r.screen;
      std::cout << std::flush;
    }
    f.seconds = elapsed();
    any = any || !f.violations.empty();
    auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf(
        "%-10s %9llu events %6llu runs %8.0f events/s  deepest %s %d  endings: all done %llu, "
        "quit %llu, break %llu, given up %llu  visits %llu  scores read %llu  right cells %llu  "
        "answers graded %llu, right %llu  virtual %.0f s  violations %zu\n",
        d->name, n(f.events), n(f.runs), f.events / std::max(f.seconds, 1e-9),
        view.problem_number ? "problem" : "set", f.deepest, n(f.all_done), n(f.menu), n(f.breaks),
        n(f.abandoned), n(f.visits), n(f.scores_read), n(f.right_cells), n(f.answers_graded),
        n(f.answers_right), f.virtual_us / 1e6, f.violations.size());
    std::fflush(stdout);
  }
  return any ? 1 : 0;
}
