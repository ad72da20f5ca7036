// Tests for check.sh to run one at a time, not as part of the suite: one passes and one fails on
// purpose, each leaving a file in its scratch folder and printing the folder's path.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "support/scratch_dir.h"

namespace {

void LeaveAFile(const testing_support::ScratchDir& scratch) {
  std::ofstream(scratch / "left.txt") << "a file the test wrote\n";
  std::cout << "folder " << scratch.path().string() << "\n";
}

TEST(ScratchDirCheck, Passes) {
  const testing_support::ScratchDir scratch("scratch_check");
  LeaveAFile(scratch);
}

TEST(ScratchDirCheck, FailsOnPurpose) {
  const testing_support::ScratchDir scratch("scratch_check");
  LeaveAFile(scratch);
  ADD_FAILURE() << "failing on purpose";
}

}  // namespace
