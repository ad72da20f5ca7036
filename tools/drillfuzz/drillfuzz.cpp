// drillfuzz [--drill NAME]... [--seconds S] [--events N] [--seed S] [--runs N] [--trace]
// Drives every drill (or the ones named) with random key events in virtual time and checks
// that it keeps its promises; prints the figures per drill and every violation with the seed
// and event number that repeat it (--drill NAME --seed S --runs 1 --trace).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "drill_views.h"
#include "drillsim/drill_list.h"
#include "fuzz_run.h"
#include "platform/headless/script.h"
#include "platform/write_all.h"

namespace {

[[noreturn]] void CannotWrite(int error) {
  throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(error));
}

// The report written so far has reached standard output: true. A reader that has gone (a
// closed pipe) is the ordinary end of the report: false, and nothing more is written. Any
// other failure is thrown.
bool Written(pc98::OutputBuf& out) {
  out.pubsync();
  const int error = out.error();
  if (error == 0) return true;
  if (error == EPIPE) return false;
  CannotWrite(error);
}

// Standard output must be open for writing before a run begins: a run whose figures could
// never be written is no run (and a file opened later would take its descriptor).
void NeedStdout() {
  const int flags = fcntl(1, F_GETFL);
  const int error = flags < 0 ? errno : (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
  if (error != 0) CannotWrite(error);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, args)), '\0');
  va_end(args);
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Shown by --help; a bad command line gets one line naming what is wrong instead.
void Help(std::ostream& out) {
  out << "usage: drillfuzz [--drill NAME]... [--seconds S] [--events N] [--seed S] "
         "[--runs N] [--trace]\n"
         "  --seconds S  wall-clock time for all the drills together (default 10)\n"
         "  --events N   stop a drill at N events, the run under way cut off there\n"
         "               (default: no limit)\n"
         "  --seed S     seed of the first run; run k has seed S+k (default 1)\n"
         "  --runs N     stop a drill after N runs\n"
         "  --trace      print every event of every run\n"
         "drills:";
  for (const auto& d : drills::AllDrills()) out << ' ' << d.name;
  out << "\n";
}

// A failure on the command line, given as one line naming the option; exits 2.
struct BadCommandLine {
  std::string what;
};

// A positive whole number below 2^64 (`max` at most), in decimal digits only: strtoull would
// also take a sign and wrap a negative number round.
uint64_t Count(const std::string& option, const std::string& v, uint64_t max = UINT64_MAX,
               bool zero = false) {
  const char* need = zero ? " needs a whole number from 0 to " : " needs a whole number from 1 to ";
  const BadCommandLine bad{option + need + std::to_string(max) + ", not \"" + v + "\""};
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) throw bad;
  errno = 0;
  const unsigned long long n = std::strtoull(v.c_str(), nullptr, 10);
  if (errno == ERANGE || n > max || (n == 0 && !zero)) throw bad;
  return n;
}

// A finite number of seconds above 0 ("nan" and "inf" would never end).
double Seconds(const std::string& v) {
  const BadCommandLine bad{"--seconds needs a number of seconds above 0, not \"" + v + "\""};
  char* end = nullptr;
  errno = 0;
  const double s = std::strtod(v.c_str(), &end);
  if (v.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(s) || !(s > 0)) throw bad;
  return s;
}

// A folder of our own holding a MENU.EXE, so that the hand-off finds its program file (the
// fuzzer's back end never starts it); made in TMPDIR, or /tmp, and entered. Its name is made
// absolute first: a relative TMPDIR would name another folder, or none, once we are inside.
class MenuDir {
 public:
  MenuDir() {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string parent = tmpdir && *tmpdir ? tmpdir : "/tmp";
    std::error_code ec;
    old_ = std::filesystem::current_path(ec);
    if (ec) throw std::runtime_error("cannot find the current folder: " + ec.message());
    std::string tmpl = (old_ / parent / "drillfuzz.XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
      throw std::runtime_error("cannot make a folder in " + parent + ": " + std::strerror(errno));
    dir_ = tmpl;
    const std::string menu = (dir_ / "MENU.EXE").string();
    const int fd = open(menu.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || close(fd) != 0) Fail("cannot write " + menu);
    if (chdir(dir_.c_str()) != 0) Fail("cannot enter " + dir_.string());
  }
  ~MenuDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  MenuDir(const MenuDir&) = delete;
  MenuDir& operator=(const MenuDir&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    const int error = errno;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    throw std::runtime_error(what + ": " + std::strerror(error));
  }

  std::filesystem::path dir_, old_;
};

// The signals that stop drillfuzz from outside, taken by a thread of their own: the folder is
// removed, then the signal ends the program as it would have.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, s);
    // Before any other thread starts, so that every thread leaves them to the watcher.
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  }
  // From here on a signal removes `dir`, which must outlive the program.
  void Watch(const std::filesystem::path& dir) {
    try {
      Start(dir);
    } catch (const std::system_error& e) {
      throw std::runtime_error("cannot start the thread that watches for signals: " +
                               e.code().message());
    }
  }

 private:
  void Start(const std::filesystem::path& dir) {
    std::thread([set = set_, dir] {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) return;
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
      signal(sig, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, sig);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      raise(sig);
      _exit(128 + sig);
    }).detach();
  }

  sigset_t set_;
};

struct Figures {
  uint64_t events = 0, runs = 0, all_done = 0, menu = 0, breaks = 0, abandoned = 0, cut_off = 0;
  uint64_t visits = 0;
  uint64_t scores_read = 0, right_cells = 0, answers_graded = 0, answers_right = 0;
  uint64_t virtual_us = 0;
  int deepest = 0;
  double seconds = 0;
  std::vector<fuzz::Violation> violations;
};

}  // namespace

// Everything but the failures nothing else catches (no memory, no temporary folder, a report
// that cannot be written).
int Run(int argc, char** argv) {
  pc98::OutputBuf stdout_buf(STDOUT_FILENO);
  std::ostream out(&stdout_buf);
  std::vector<std::string> names;
  double seconds = 10;
  uint64_t max_events = 0, max_runs = 0;
  uint32_t seed = 1;
  bool trace = false, seconds_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      Help(out);
      Written(stdout_buf);
      return 0;
    }
    if (a == "--trace") {
      trace = true;
      continue;
    }
    if (a != "--drill" && a != "--seconds" && a != "--events" && a != "--seed" && a != "--runs")
      throw BadCommandLine{"unknown option " + a};
    if (i + 1 >= argc) throw BadCommandLine{a + " needs a value"};
    const std::string v = argv[++i];
    if (a == "--drill") {
      if (std::find(names.begin(), names.end(), v) != names.end())
        throw BadCommandLine{"--drill " + v + " is given twice"};
      names.push_back(v);
    } else if (a == "--seconds") {
      seconds = Seconds(v);
      seconds_given = true;
    } else if (a == "--events") {
      max_events = Count(a, v);
    } else if (a == "--seed") {
      seed = static_cast<uint32_t>(Count(a, v, UINT32_MAX, true));
    } else {
      max_runs = Count(a, v);
    }
  }
  std::vector<const drills::DrillEntry*> chosen;
  for (const auto& name : names) {
    const auto& all = drills::AllDrills();
    const auto d =
        std::find_if(all.begin(), all.end(), [&](const auto& e) { return name == e.name; });
    if (d == all.end()) throw BadCommandLine{"unknown drill " + name};
  }
  for (const auto& d : drills::AllDrills())
    if (names.empty() || std::find(names.begin(), names.end(), d.name) != names.end())
      chosen.push_back(&d);

  try {
    for (const auto* d : chosen) fuzz::ViewFor(*d);
  } catch (const fuzz::NoView& e) {
    // A gap in the build, not in the command line.
    std::cerr << "drillfuzz: " << e.what() << "\n";
    return 1;
  }

  NeedStdout();
  SignalWatch signals;
  MenuDir menu_dir;
  signals.Watch(menu_dir.dir());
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
      if (max_events) o.stop_after = max_events - f.events;
      if (trace) o.trace = &out;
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
      (r.ending == fuzz::RunResult::kAllDone  ? f.all_done
       : r.ending == fuzz::RunResult::kMenu   ? f.menu
       : r.ending == fuzz::RunResult::kBreak  ? f.breaks
       : r.ending == fuzz::RunResult::kCutOff ? f.cut_off
                                              : f.abandoned)++;
      for (const auto& v : r.violations) {
        out << "VIOLATION " << v << "\n";
        f.violations.push_back(v);
      }
      any = any || !f.violations.empty();
      if (!r.screen.empty()) out << "--- screen at the violation\n" << r.screen;
      if (!Written(stdout_buf)) return any ? 1 : 0;
    }
    f.seconds = elapsed();
    auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    out << Format(
        "%-10s %9llu events %6llu runs %8.0f events/s  deepest %s %d  endings: all done %llu, "
        "quit %llu, break %llu, given up %llu, cut off %llu  visits %llu  scores read %llu  "
        "right cells %llu  answers graded %llu, right %llu  virtual %.0f s  violations %zu\n",
        d->name, n(f.events), n(f.runs), f.events / std::max(f.seconds, 1e-9),
        view.problem_number ? "problem" : "set", f.deepest, n(f.all_done), n(f.menu), n(f.breaks),
        n(f.abandoned), n(f.cut_off), n(f.visits), n(f.scores_read), n(f.right_cells),
        n(f.answers_graded), n(f.answers_right), f.virtual_us / 1e6, f.violations.size());
    if (!Written(stdout_buf)) break;
  }
  return any ? 1 : 0;
}

int main(int argc, char** argv) {
  // A reader that goes away is told by the failed write (EPIPE), not by the signal, so that
  // the run ends as any other and removes its folder.
  signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const BadCommandLine& e) {
    std::cerr << "drillfuzz: " << pc98::Escaped(e.what) << " (drillfuzz --help shows the usage)\n";
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << "drillfuzz: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "drillfuzz: " << pc98::Escaped(e.what()) << "\n";
  }
  return 1;
}
