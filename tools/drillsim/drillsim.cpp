// drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE] [--pictures DIR]
//          [--font FILE]
// Runs a drill headless in the current directory from a key script; see the README.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "drillsim/drill_list.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/render/picture.h"
#include "platform/write_all.h"

namespace {

// One line on stderr: `shown` as it stands, already escaped.
void SayShown(const std::string& shown) { std::cerr << "drillsim: " << shown << "\n"; }
// One line on stderr; names and reasons in it shown escaped, so that the line stays one.
void Say(const std::string& what) { SayShown(pc98::Escaped(what)); }

// Shown by --help; a bad command line gets one line naming what is wrong instead. A usage
// that cannot be written is a failure like any other output's.
int Help() {
  std::string usage =
      "usage: drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE]"
      " [--pictures DIR] [--font FILE]\n"
      "drills:";
  for (const auto& d : drills::AllDrills()) usage += std::string(" ") + d.name;
  usage += "\n";
  if (const int error = pc98::WriteAll(STDOUT_FILENO, usage.data(), usage.size())) {
    Say(std::string("cannot write standard output: ") + std::strerror(error));
    return 1;
  }
  return 0;
}

int BadCommandLine(const std::string& what) {
  Say(what + " (drillsim --help shows the usage)");
  return 2;
}

// The script, read from a file descriptor. A read error is not taken for the end of the
// script: the stream goes bad (the exception is the stream's way to learn of it) and error()
// keeps the errno.
class ScriptBuf : public std::streambuf {
 public:
  // No get area is set, so the first character asked for goes to underflow. The descriptor is
  // borrowed and is not closed here.
  explicit ScriptBuf(int fd) : fd_(fd) {}
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t n = read(fd_, buf_, sizeof buf_);
      if (n > 0) {
        setg(buf_, buf_, buf_ + n);
        // The byte stays in the buffer to be consumed later; to_int_type keeps 0xFF apart from
        // eof().
        return traits_type::to_int_type(buf_[0]);
      }
      if (n == 0) return traits_type::eof();
      // A read broken off by a signal is tried again; another error is stored before the throw,
      // because the stream swallows the exception.
      if (errno != EINTR) {
        error_ = errno;
        throw std::ios_base::failure("cannot read the script");
      }
    }
  }

 private:
  int fd_;
  int error_ = 0;
  char buf_[1 << 16];
};

// Everything but the failures nothing else catches (no memory, a missing converter).
int Run(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help") return Help();
  if (argc < 2) return BadCommandLine("no drill named");
  const std::string name = argv[1];
  const drills::DrillEntry* entry = nullptr;
  for (const auto& d : drills::AllDrills())
    if (name == d.name) entry = &d;
  if (!entry) return BadCommandLine("unknown drill " + name);
  pc98::TimeOfDay start;
  std::string script_file = "-", out_file, picture_dir, font_file = pc98::kFontFile;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* value = a == "--script"     ? &script_file
                         : a == "--out"      ? &out_file
                         : a == "--pictures" ? &picture_dir
                         : a == "--font"     ? &font_file
                                             : nullptr;
    if (!value && a != "--time") return BadCommandLine("unknown option " + a);
    if (i + 1 >= argc) return BadCommandLine(a + " needs a value");
    const std::string v = argv[++i];
    if (value) {
      *value = v;
      continue;
    }
    const auto t = pc98::ParseTimeOfDay(v);
    if (!t) return BadCommandLine("--time needs HH:MM:SS, not " + v);
    start = *t;
  }
  const bool from_stdin = script_file == "-";
  const std::string script_name = from_stdin ? "standard input" : script_file;
  const int script_fd = from_stdin ? STDIN_FILENO : open(script_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (script_fd < 0) {
    Say("cannot read script " + script_name + ": " + std::strerror(errno));
    return 2;
  }
  // Nothing the run writes may be another file of the run: the script, which it is still
  // reading; the font; standard output, when the dumps go there; the --out file. Each is
  // compared as it is when a file is about to be written.
  std::vector<pc98::Headless::KeptFile> kept = {{"", script_fd, "the script"},
                                                {font_file, -1, "the font file"}};
  if (out_file.empty()) kept.push_back({"", STDOUT_FILENO, "standard output"});
  // The --out file is put in place at the end, under the name its links lead to now.
  if (const auto id = out_file.empty() ? std::nullopt : pc98::FileIdOf(out_file)) {
    const bool script = id == kept[0].Id();
    if (script || id == kept[1].Id()) {
      Say("--out " + out_file + " is the " +
          (script ? "script " + script_name : "font file " + font_file));
      return 2;
    }
  }
  if (!out_file.empty()) kept.push_back({out_file, -1, "the --out file"});

  std::optional<pc98::Font> font;
  try {
    font.emplace(pc98::Font::Load(font_file));
  } catch (const pc98::FontMissing& e) {
    Say(e.what());
    return 1;
  }
  // The earlier output stays as it was until this run has ended.
  const std::string out_name = out_file.empty() ? "standard output" : out_file;
  pc98::FileReplacement out_replacement;
  int out_fd = STDOUT_FILENO;
  if (!out_file.empty()) {
    if (const int error = out_replacement.Open(out_file)) {
      Say("cannot write " + out_name + ": " + std::strerror(error));
      return 1;
    }
    out_fd = out_replacement.fd();
  }
  ScriptBuf script_buf(script_fd);
  std::istream script(&script_buf);
  pc98::OutputBuf out_buf(out_fd);
  std::ostream out(&out_buf);

  const pc98::SimResult r = pc98::Simulate([&](pc98::Machine& m) { entry->make(m)->MainLoop(); },
                                           script, out, start, &*font, nullptr, picture_dir, kept);
  if (!r.menu_error.empty()) Say("could not start MENU.EXE: " + r.menu_error);
  switch (r.stop) {
    case pc98::SimStop::kScriptError:
      SayShown(pc98::Escaped(script_name) + ": " + r.output);
      break;
    case pc98::SimStop::kScriptRead:
      Say("cannot read script " + script_name +
          (script_buf.error() ? std::string(": ") + std::strerror(script_buf.error()) : ""));
      break;
    case pc98::SimStop::kOutputError:
      if (!r.output.empty())
        SayShown(r.output);
      else
        Say("cannot write " + out_name + ": " + std::strerror(out_buf.error()));
      break;
    default:
      break;
  }
  const bool ran = r.stop == pc98::SimStop::kWaiting || r.stop == pc98::SimStop::kLimit;
  if (ran && !out_file.empty()) {
    if (const int error = out_replacement.Commit()) {
      Say("cannot write " + out_name + ": " + std::strerror(error));
      return 1;
    }
  }
  return r.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Say("out of memory");
  } catch (const std::exception& e) {
    Say(e.what());
  }
  return 1;
}
