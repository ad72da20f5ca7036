// How fast the headless back end replays a script: 10,000 taps through a small program that
// takes each byte, reads two key rows for it and prints it, as an answer loop does.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"

int main() {
  std::string script;
  const char* keys[] = {"1", "2", "RIGHT", "ESC", "A"};
  for (int i = 0; i < 10000; ++i) script += std::string("tap ") + keys[i % 5] + "\n";
  script += "dump\n";
  auto program = [](pc98::Machine& m) {
    m.SetConsoleRows(20);
    int n = 0;
    for (;;) {
      auto b = m.Inkey();
      if (!b) continue;
      m.KeyMatrixRow(0xE8);
      m.KeyMatrixRow(0xE9);
      m.Locate(n % 70, 5);
      char text[4];
      std::snprintf(text, sizeof text, "%02X", *b);
      m.Print(text);
      ++n;
    }
  };
  const auto t0 = std::chrono::steady_clock::now();
  const pc98::SimResult r = pc98::Simulate(program, script);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("drillsim: 10000 taps replayed in %.3f s (%s)\n", s,
              r.output.find("end: waiting") != std::string::npos ? "ran to the end" : "FAILED");
  return 0;
}
