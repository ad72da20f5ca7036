// Checked tables: every dimension runs from 0 to its upper bound, as the drills declare them.
// An index outside raises fault 9 instead of touching memory.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/fault.h"

namespace rt {

// Upper is the last valid index, not the size: Table1<int, 3> holds four elements, 0 to 3.
template <class T, int Upper>
class Table1 {
 public:
  T& operator()(long i) { return v_[Check(i)]; }
  const T& operator()(long i) const { return v_[Check(i)]; }
  void Fill(const T& value) { v_.fill(value); }
  static constexpr int upper() { return Upper; }

 private:
  // The index stays signed until it is checked; cast first, a negative one would turn into a huge
  // positive number.
  static std::size_t Check(long i) {
    if (i < 0 || i > Upper) RaiseFault(kFaultSubscript);
    return static_cast<std::size_t>(i);
  }
  std::array<T, Upper + 1> v_{};
};

template <class T, int Upper1, int Upper2>
class Table2 {
 public:
  T& operator()(long i, long j) { return v_[Check(i, j)]; }
  const T& operator()(long i, long j) const { return v_[Check(i, j)]; }
  void Fill(const T& value) { v_.fill(value); }

 private:
  static std::size_t Check(long i, long j) {
    // Each index is checked on its own. With bounds 2 and 3, (0, 4) would otherwise land on offset
    // 4, the cell of (1, 0).
    if (i < 0 || i > Upper1 || j < 0 || j > Upper2) RaiseFault(kFaultSubscript);
    // Rows lie one after another, Upper2 + 1 cells each: with bounds 2 and 3, (1, 2) is 1 * 4 + 2
    // = 6.
    return static_cast<std::size_t>(i) * (Upper2 + 1) + static_cast<std::size_t>(j);
  }
  std::array<T, (Upper1 + 1) * (Upper2 + 1)> v_{};
};

template <class T, int Upper1, int Upper2, int Upper3>
class Table3 {
 public:
  T& operator()(long i, long j, long k) { return v_[Check(i, j, k)]; }
  const T& operator()(long i, long j, long k) const { return v_[Check(i, j, k)]; }
  void Fill(const T& value) { v_.fill(value); }

 private:
  static std::size_t Check(long i, long j, long k) {
    if (i < 0 || i > Upper1 || j < 0 || j > Upper2 || k < 0 || k > Upper3)
      RaiseFault(kFaultSubscript);
    // The last index runs fastest. With bounds 1, 2 and 3, (1, 2, 3) is (1 * 3 + 2) * 4 + 3 = 23,
    // the last of 24 cells.
    return (static_cast<std::size_t>(i) * (Upper2 + 1) + static_cast<std::size_t>(j)) *
               (Upper3 + 1) +
           static_cast<std::size_t>(k);
  }
  std::array<T, (Upper1 + 1) * (Upper2 + 1) * (Upper3 + 1)> v_{};
};

}  // namespace rt
