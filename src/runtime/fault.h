// An unhandled fault of a drill: its number and its message (Shift-JIS). Thrown, never caught
// by drill code; the program's runner writes the fault report and ends the drill.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

class Fault : public std::runtime_error {
 public:
  Fault(int number, std::string message_sjis)
      : std::runtime_error("fault " + std::to_string(number)),
        number_(number),
        message_(std::move(message_sjis)) {}
  int number() const { return number_; }
  const std::string& message() const { return message_; }

 private:
  int number_;
  std::string message_;
};

// Fault numbers the system raises itself.
inline constexpr int kFaultOutOfData = 4;
inline constexpr int kFaultIllegalCall = 5;
inline constexpr int kFaultOverflow = 6;
inline constexpr int kFaultSubscript = 9;
inline constexpr int kFaultFileNotFound = 53;

// Builds the fault with its standard message (see fault.cpp).
[[noreturn]] void RaiseFault(int number);

}  // namespace rt
