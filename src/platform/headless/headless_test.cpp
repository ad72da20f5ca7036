#include "platform/headless/headless.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "runtime/sjis.h"
#include "support/scratch_dir.h"

namespace pc98 {
namespace {

// A tiny stand-in for a drill: echoes each byte it takes, says whether ESC was still held
// when the byte was taken, and pauses 1000 steps after a "p".
void EchoProgram(Machine& m) {
  m.SetConsoleRows(20);
  // The quit question: y hands off, n puts the saved text back and returns to the interrupted
  // loop, and other keys are taken and dropped.
  m.ArmQuit([&m] {
    const TextState t = m.SaveText();
    m.Locate(0, 18);
    m.Print("quit?");
    for (;;) {
      auto k = m.Inkey();
      if (k == 'y') m.HandOff();
      if (k == 'n') break;
    }
    m.Locate(0, 18);
    m.Print("     ");
    m.RestoreText(t);
  });
  m.Locate(0, 0);
  for (;;) {
    auto b = m.Inkey();
    if (!b) continue;
    // The whole row is compared, so the mark appears when ESC is the one key of its row held down.
    const bool esc = m.KeyMatrixRow(0xE9) == 0x7F;
    char text[8];
    std::snprintf(text, sizeof text, "%02X%s ", *b, esc ? "!" : "");
    m.Print(text);
    // 1000 steps of 100 microseconds are 100 ms of virtual time.
    if (*b == 'p') m.Pause(1000);
  }
}

// Skips the first line, the dump's heading, and returns the next without its trailing blanks. It
// therefore expects the output to begin with a dump.
std::string Row0(const std::string& out) {
  const size_t a = out.find('\n') + 1;
  std::string row = out.substr(a, out.find('\n', a) - a);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(Headless, TapsAreHeldWhenTheirByteIsTakenAndTypeUsesShift) {
  // The characters ( + and A need SHIFT, and CTRL with M gives 0D. The mark after 1B shows that
  // the tap had not yet released ESC when its byte was taken.
  const SimResult r = Simulate(EchoProgram, "tap ESC\ntype a(+A\ntap CTRL M\ndump\n");
  EXPECT_EQ(Row0(r.output), "1B! 61 28 2B 41 0D");
  EXPECT_NE(r.output.find("end: waiting"), std::string::npos);
  EXPECT_EQ(r.exit_code, 0);
}

TEST(Headless, KeysTypedAheadDuringAPauseAreTakenAfterItWithTheirRowsAsTheyAreThen) {
  // press and release do not wait, so the first ESC goes down and up 10 ms on, inside the 100 ms
  // pause after p. Waiting another 200 ms puts the tapped ESC well behind that pause.
  const SimResult r = Simulate(EchoProgram,
                               "press P\nrelease P\nafter 10\npress ESC\nrelease ESC\nafter 200\n"
                               "tap ESC\ndump\n");
  // The ESC pressed during the pause is up when its byte is taken; the tapped one is down.
  EXPECT_EQ(Row0(r.output), "70 1B 1B!");
}

TEST(Headless, VirtualTimeMovesWithPausesAndWaits) {
  const SimResult r = Simulate(EchoProgram, "dump start\ntap P\ndump\n");
  // The first waiting Pump carries out the dump before it adds its own millisecond, hence 0 ms.
  EXPECT_NE(r.output.find("--- dump start at 0 ms"), std::string::npos) << r.output;
  // 100 ms of pause plus a few polls around the tap.
  const size_t at = r.output.find("--- dump at ");
  // Without this stop, the substr below would start from npos. The search passes over the first
  // dump because its label stands before "at"; 12 is the length of the text searched for.
  ASSERT_NE(at, std::string::npos);
  const long ms = std::stol(r.output.substr(at + 12));
  EXPECT_GE(ms, 100);
  EXPECT_LE(ms, 105);
}

// The lines of a run's output from the first dump's "--- attr" on.
std::vector<std::string> LinesFromAttr(const std::string& out) {
  std::istringstream in(out.substr(out.find("--- attr\n")));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(Headless, ADumpEndsWithADigestOfTheGraphicsPlaneThatSeesEveryDot) {
  // A box drawn at dot positions, `dx` dots right of where it belongs, in `color`.
  auto graphics_of = [](int dx, int color) {
    const SimResult r = Simulate(
        [&](Machine& m) {
          m.SetConsoleRows(20);
          m.Box(100 + dx, 50, 200 + dx, 80, color);
          // Keeps asking for keys, so the dump finds the program idle and the run ends as waiting.
          for (;;) m.Inkey();
        },
        "dump\n");
    const auto lines = LinesFromAttr(r.output);
    // The attribute rows, then the graphics line, then the closing line.
    EXPECT_EQ(lines.size(), 1u + 20 + 1 + 1) << r.output;
    EXPECT_EQ(lines.back(), "end: waiting");
    return lines.size() > 21 ? lines[21] : "";
  };
  const std::string red = graphics_of(0, 2);
  EXPECT_TRUE(red.starts_with("--- graphics ")) << red;
  // 13 characters of heading and 16 digits.
  EXPECT_EQ(red.size(), 13u + 16) << red;
  EXPECT_EQ(red.find_first_not_of("0123456789ABCDEF", 13), std::string::npos) << red;
  EXPECT_EQ(graphics_of(0, 2), red) << "the same drawing, the same line";
  EXPECT_NE(graphics_of(1, 2), red) << "the box one dot to the right";
  EXPECT_NE(graphics_of(0, 6), red) << "the box in yellow";
}

TEST(Headless, WithAPictureFolderEveryDumpAlsoWritesItsPicture) {
  namespace fs = std::filesystem;
  const testing_support::ScratchDir scratch("headless_test");
  const fs::path& dir = scratch.path();
  const Font font = Font::Load();
  std::istringstream script("dump first\ntap A\npng " + (dir / "tapped.png").string() +
                            "\ndump second\n");
  std::ostringstream out;
  const SimResult r = Simulate(EchoProgram, script, out, TimeOfDay{}, &font, nullptr, dir.string());
  EXPECT_EQ(r.exit_code, 0) << out.str();
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(fs::exists(dir / "1.png"));
  ASSERT_TRUE(fs::exists(dir / "2.png"));
  EXPECT_FALSE(fs::exists(dir / "3.png"));
  EXPECT_EQ(bytes(dir / "2.png"), bytes(dir / "tapped.png")) << "the second dump's picture";
  EXPECT_NE(bytes(dir / "1.png"), bytes(dir / "2.png")) << "the first is from before the tap";
}

TEST(Headless, ClockFollowsVirtualTime) {
  TimeOfDay seen;
  const SimResult r = Simulate(
      [&](Machine& m) {
        m.Pause(25000);  // two and a half seconds
        seen = m.Time();
        for (;;) m.Inkey();
      },
      "clock 23:59:59\n", TimeOfDay{10, 0, 0});
  // 23:59:59 plus two whole seconds passes midnight. The start time of 10:00:00 must no longer
  // show.
  EXPECT_EQ(seen.hours, 0);
  EXPECT_EQ(seen.minutes, 0);
  EXPECT_EQ(seen.seconds, 1);
  EXPECT_EQ(r.exit_code, 0);
}

TEST(Headless, QuitEventInterruptsAndResumes) {
  // F1 opens the question, x is dropped and n closes it. The c then lands right behind b, which
  // shows that the cursor came back with the text.
  const SimResult r = Simulate(EchoProgram, "type ab\ntap F1\ntype xn\ntype c\ndump\n");
  EXPECT_EQ(Row0(r.output), "61 62 63") << "keys while the question waits are dropped";
}

TEST(Headless, EndingsAreReported) {
  EXPECT_NE(Simulate(EchoProgram, "tap STOP\ntap SPACE\n").output.find("end: exit 0\n"),
            std::string::npos);
  // A program that never waits again runs into the limit (shortened here to one minute).
  std::istringstream script("");
  std::ostringstream out;
  // Built by hand because Simulate has no parameter for the limit.
  Headless backend(script, out, TimeOfDay{}, nullptr);
  backend.limit_us = 60'000'000;
  Machine m(backend);
  try {
    m.Run([&] {
      // Pausing moves time but is no wait, so the empty script does not end the run as waiting and
      // the time limit has to.
      for (;;) m.Pause(10);
    });
    FAIL() << "the run ended by itself";
  } catch (const SimStop& s) {
    EXPECT_EQ(s.kind, SimStop::kLimit);
    EXPECT_GE(backend.now_us(), 60'000'000u);
  }
}

TEST(Headless, BadScriptLinesNameTheirLine) {
  using namespace std::string_literals;
  // The longest plain text an error message repeats: 300 letters come back as these 80 and three
  // dots. In the next case a two-byte character straddles the limit and is dropped whole, leaving
  // 79.
  const std::string x80(80, 'x');
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"tap NOSUCH\n", "drillsim: line 1: unknown key NOSUCH"},
      {"tap A\0B\n"s, "drillsim: line 1: unknown key A\\0B"},
      {"tap A\x01\n", "drillsim: line 1: unknown key A\\x01"},
      {std::string(300, 'x') + "\n", "drillsim: line 1: unknown command " + x80 + "..."},
      {std::string(79, 'x') + "\xC3\xA9yy\n",
       "drillsim: line 1: unknown command " + std::string(79, 'x') + "..."},
      {"tap A " + std::string(100, 'y') + "\n",
       "drillsim: line 1: unknown key " + std::string(80, 'y') + "..."},
      {"after +5\n", "drillsim: line 1: after needs a number of milliseconds"},
      {"after -0\n", "drillsim: line 1: after needs a number of milliseconds"},
      {"after 5 5\n", "drillsim: line 1: after needs a number of milliseconds"},
      {"# comment\n\nfrobnicate\n", "drillsim: line 3: unknown command frobnicate"},
      {"after soon\n", "drillsim: line 1: after needs a number of milliseconds"},
      {"lock NUM on\n", "drillsim: line 1: lock takes KANA or CAPS, then on or off"},
      {"clock 25:00:00\n", "drillsim: line 1: clock needs HH:MM:SS"},
      {"tap\n", "drillsim: line 1: tap needs at least one key"},
      {"after 99999999999999999999\n", "drillsim: line 1: after needs a number of milliseconds"},
      {"type caf\xC3\xA9\n", "drillsim: line 1: type takes printable ASCII only"},
  };
  for (const auto& c : cases) {
    const SimResult r = Simulate(EchoProgram, c.script);
    // The message must be the entire output, with no dump and no closing line around it.
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_EQ(r.output, c.message);
  }
}

TEST(Headless, TypingALongTextCostsAFewTimesItsSize) {
  if (mallinfo2().uordblks == 0) GTEST_SKIP() << "this allocator keeps no count (sanitizers)";
  const std::string text(200'000, 'a');
  const std::string script = "type " + text + "\n";
  // Taken after the script string exists, so its own size is not counted.
  const size_t before = mallinfo2().uordblks;
  size_t grown = 0;
  long taken = 0;
  Simulate(
      [&](Machine& m) {
        for (;;) {
          if (!m.Inkey()) continue;
          // The first key is taken after the command has been read and stored, so its whole cost
          // is in the heap by then. The count goes up in the same test, so this is measured once.
          if (taken++ == 0) grown = mallinfo2().uordblks - before;
        }
      },
      script);
  EXPECT_EQ(taken, static_cast<long>(text.size()));
  // For 200,000 characters the limit is 1,600,000 bytes; a separate key list per character would
  // go beyond it.
  EXPECT_LT(grown, 8 * text.size()) << "heap grown by the time the first key was taken";
}

// What a run of `program` gave, and what its process wrote on stderr.
struct SeenRun {
  SimResult result;
  std::string err;
};

// The account a student's run is made as where the test runs as root (root may read any file,
// and so would find what a student cannot); null when this account is not root.
const passwd* StudentAccount() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// Runs `program` in a child process as an account that file permissions hold back: this one,
// or `student` where it is not null.
SeenRun RunAsStudent(const passwd* student, const std::function<void(Machine&)>& program) {
  // Files opened before the account changes, so that it need not be able to write here.
  FILE* said = std::tmpfile();
  FILE* err = std::tmpfile();
  SeenRun seen;
  if (!said || !err) {
    seen.result.output = "no temporary file for the child's report";
    seen.result.exit_code = -1;
    return seen;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (student && (::setgroups(0, nullptr) != 0 || ::setgid(student->pw_gid) != 0 ||
                    ::setuid(student->pw_uid) != 0))
      ::_exit(2);
    ::dup2(::fileno(err), STDERR_FILENO);
    const SimResult r = Simulate(program, "");
    std::fprintf(said, "%d\n%s\n%s", r.exit_code, r.menu_error.c_str(), r.output.c_str());
    std::fflush(said);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const auto read_all = [](FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
  };
  const std::string text = read_all(said);
  seen.err = read_all(err);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    seen.result.exit_code = -1;
    seen.result.output = "the child process failed";
    return seen;
  }
  std::istringstream in(text);
  in >> seen.result.exit_code;
  in.ignore();
  std::getline(in, seen.result.menu_error);
  seen.result.output.assign(std::istreambuf_iterator<char>(in), {});
  return seen;
}

TEST(Headless, MenuExeIsStartedWhateverTheStudentMayReadAndTheClosingLineSaysWhetherItRan) {
  namespace fs = std::filesystem;
  const passwd* student = StudentAccount();
  if (::geteuid() == 0 && !student)
    GTEST_SKIP() << "running as root, with no account nobody to run the drill as a student";
  const testing_support::ScratchDir scratch("headless_test");
  const fs::path old = fs::current_path();
  fs::current_path(scratch.path());
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  // What the student may do with MENU.EXE: r read, x run.
  enum : unsigned { kNone = 0, kX = 1, kR = 4, kRX = 5 };
  const struct {
    const char* what;
    const char* text;  // null: a program, this system's `true`
    unsigned may;
    const char* end;
    const char* error;  // why it could not be started, from the drill or (a script) its shell
  } cases[] = {
      {"runnable", "#!/bin/sh\nexit 0\n", kRX, "end: exit 0 menu\n", ""},
      {"readable but not runnable", "#!/bin/sh\nexit 0\n", kR, "end: exit 0\n",
       "Permission denied"},
      {"runnable but not a program", "exit 0\n", kRX, "end: exit 0\n", "Exec format error"},
      {"a program that may be run but not read", nullptr, kX, "end: exit 0 menu\n", ""},
      {"neither readable nor runnable", nullptr, kNone, "end: exit 0\n", "Permission denied"},
      {"a script that may be run but not read", "#!/bin/sh\nexit 0\n", kX, "end: exit 0 menu\n",
       "Permission denied"},
  };
  for (const auto& c : cases) {
    fs::remove("MENU.EXE");
    if (c.text)
      std::ofstream("MENU.EXE") << c.text;
    else
      fs::copy_file("/bin/true", "MENU.EXE");
    // The student is the file's owner, or (when the test runs as root) anyone else.
    ::chmod("MENU.EXE", student ? 0600 | c.may : 0200 | c.may << 6);
    const SeenRun seen = RunAsStudent(student, [](Machine& m) { m.HandOff(); });
    EXPECT_EQ(seen.result.output, c.end) << c.what;
    EXPECT_EQ(seen.result.exit_code, 0) << c.what;
    const std::string& why = seen.result.menu_error.empty() ? seen.err : seen.result.menu_error;
    if (*c.error)
      EXPECT_NE(why.find(c.error), std::string::npos) << c.what << ": " << why;
    else
      EXPECT_EQ(why, "") << c.what;
  }
  fs::current_path(old);
}

}  // namespace
}  // namespace pc98
