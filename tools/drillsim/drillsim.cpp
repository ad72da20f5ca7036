// drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE] [--pictures DIR]
//          [--font FILE]
// Runs a drill headless in the current directory from a key script; see the README.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>

#include "drillsim/drill_list.h"
#include "platform/headless/headless.h"
#include "platform/render/picture.h"
#include "platform/write_all.h"

namespace {

int Usage() {
  std::cerr << "usage: drillsim DRILL [--time HH:MM:SS] [--script FILE|-] [--out FILE]"
               " [--pictures DIR] [--font FILE]\n"
            << "drills:";
  for (const auto& d : drills::AllDrills()) std::cerr << ' ' << d.name;
  std::cerr << "\n";
  return 2;
}

// The script, read from a file descriptor. A read error is not taken for the end of the
// script: the stream goes bad (the exception is the stream's way to learn of it) and error()
// keeps the errno.
class ScriptBuf : public std::streambuf {
 public:
  explicit ScriptBuf(int fd) : fd_(fd) {}
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t n = read(fd_, buf_, sizeof buf_);
      if (n > 0) {
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(buf_[0]);
      }
      if (n == 0) return traits_type::eof();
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

// The output, written to a file descriptor; a failed write fails the stream and error() keeps
// the errno.
class OutputBuf : public std::streambuf {
 public:
  explicit OutputBuf(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (!error_) error_ = pc98::WriteAll(fd_, pbase(), static_cast<size_t>(pptr() - pbase()));
    if (error_) return false;
    setp(buf_, buf_ + sizeof buf_);
    return true;
  }

  int fd_;
  int error_ = 0;
  char buf_[1 << 16];
};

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
  std::string script_file = "-", out_file, picture_dir, font_file = pc98::kFontFile;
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
    } else if (a == "--pictures") {
      picture_dir = v;
    } else if (a == "--font") {
      font_file = v;
    } else {
      return Usage();
    }
  }
  const bool from_stdin = script_file == "-";
  const std::string script_name = from_stdin ? "standard input" : script_file;
  const int script_fd = from_stdin ? STDIN_FILENO : open(script_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (script_fd < 0) {
    std::cerr << "drillsim: cannot read script " << script_name << ": " << std::strerror(errno)
              << "\n";
    return 2;
  }
  const std::string out_name = out_file.empty() ? "standard output" : out_file;
  const int out_fd = out_file.empty()
                         ? STDOUT_FILENO
                         : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out_fd < 0) {
    std::cerr << "drillsim: cannot write " << out_name << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  ScriptBuf script_buf(script_fd);
  std::istream script(&script_buf);
  OutputBuf out_buf(out_fd);
  std::ostream out(&out_buf);

  std::optional<pc98::Font> font;
  try {
    font.emplace(pc98::Font::Load(font_file));
  } catch (const pc98::FontMissing& e) {
    std::cerr << "drillsim: " << e.what() << "\n";
    return 1;
  }
  const pc98::SimResult r = pc98::Simulate([&](pc98::Machine& m) { entry->make(m)->MainLoop(); },
                                           script, out, start, &*font, nullptr, picture_dir);
  if (!r.menu_error.empty())
    std::cerr << "drillsim: could not start MENU.EXE: " << r.menu_error << "\n";
  switch (r.stop) {
    case pc98::SimStop::kScriptError:
      std::cerr << "drillsim: " << r.output << "\n";
      break;
    case pc98::SimStop::kScriptRead:
      std::cerr << "drillsim: cannot read script " << script_name << ": "
                << std::strerror(script_buf.error()) << "\n";
      break;
    case pc98::SimStop::kOutputError:
      if (!r.output.empty())
        std::cerr << "drillsim: " << r.output << "\n";
      else
        std::cerr << "drillsim: cannot write " << out_name << ": " << std::strerror(out_buf.error())
                  << "\n";
      break;
    default:
      break;
  }
  if (out_fd != STDOUT_FILENO && close(out_fd) != 0) {
    std::cerr << "drillsim: cannot write " << out_name << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  return r.exit_code;
}
