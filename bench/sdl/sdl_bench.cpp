// Figures of the window back end, printed, not checked: how long Pause 10000 lasts in real
// time (it should be 1 s), and how long a key takes from the moment the window system hands
// it over to the presentation of the frame that shows it (keys typed by xdotool into a
// program that echoes each byte as a drill's answer field does). Needs a display.
//   sdl_bench [KEYS]    (KEYS: how many keys to time, 200 unless told)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/sdl/sdl_backend.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::optional<pc98::Font> font;
  try {
    font.emplace(pc98::Font::Load());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sdl_bench: %s\n", e.what());
    return 1;
  }
  std::optional<pc98::sdl::SdlBackend> backend;
  try {
    backend.emplace("sdl_bench", *font);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sdl_bench: %s\n", e.what());
    return 1;
  }
  pc98::Machine m(*backend, &*font);

  std::vector<Clock::time_point> arrived;  // each key press, as the window system gave it
  std::vector<uint64_t> shown_in;          // per key: the first generation that shows it
  size_t timed = 0;
  std::vector<double> latency;
  backend->on_event = [&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) arrived.push_back(Clock::now());
  };
  backend->on_present = [&] {
    const auto now = Clock::now();
    for (; timed < shown_in.size() && timed < arrived.size() && m.generation() >= shown_in[timed];
         ++timed)
      latency.push_back(Ms(now - arrived[timed]));
  };

  m.Run([&] {
    m.SetConsoleRows(20);
    m.Cls();
    std::vector<double> pauses;
    for (int i = 0; i < 5; ++i) {
      const auto t0 = Clock::now();
      m.Pause(10000);
      pauses.push_back(Ms(Clock::now() - t0));
    }
    double sum = 0;
    std::printf("Pause 10000 (should last 1000 ms):");
    for (double p : pauses) std::printf(" %.1f", p), sum += p;
    const double mean = sum / static_cast<double>(pauses.size());
    std::printf(" ms; mean %.1f ms, %+.2f%%\n", mean, (mean - 1000.0) / 10.0);

    // xdotool types into the focused window, one key every 30 ms.
    std::vector<std::string> cmd = {"xdotool",     "search", "--sync", "--name",  "^sdl_bench$",
                                    "windowfocus", "--sync", "key",    "--delay", "30"};
    for (int i = 0; i < keys; ++i) cmd.push_back(std::string(1, static_cast<char>('a' + i % 26)));
    const pid_t typist = Spawn(cmd);
    if (typist < 0) {
      std::printf("key latency: xdotool could not be started\n");
      return;
    }
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    int col = 0;
    while (latency.size() < static_cast<size_t>(keys) && Clock::now() < give_up) {
      const auto b = m.Inkey();
      if (!b) continue;
      m.Locate(col, 10);
      shown_in.push_back(m.generation() + 1);
      m.Print(std::string(1, static_cast<char>(*b)));
      col = (col + 1) % 80;
    }
    // The last frame is due within one display frame of the last key.
    for (int i = 0; i < 100 && timed < shown_in.size(); ++i) m.Inkey();
    int status = 0;
    waitpid(typist, &status, 0);
    if (latency.empty()) {
      std::printf("key latency: no key arrived\n");
      return;
    }
    std::printf("key to presented frame over %zu keys: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                latency.size(), Percentile(latency, 0.5), Percentile(latency, 0.99),
                *std::max_element(latency.begin(), latency.end()));
  });
  return 0;
}
