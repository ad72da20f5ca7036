/*
 * Makes a uniquely named folder with mkdtemp and decides its fate on destruction from the current
 * test's result, so the object has to be destroyed while its test is still running.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testing_support {

ScratchDir::ScratchDir(const std::string& what) {
  // testing::TempDir() is TEST_TMPDIR or TMPDIR when set, and ends with a slash.
  const std::string pattern = testing::TempDir() + what + ".XXXXXX";
  // mkdtemp writes the final name over the X's, so it gets a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = name.data();
}

ScratchDir::~ScratchDir() {
  if (testing::Test::HasFailure()) {
    std::cerr << "the failed test's files are kept in " << path_.string() << "\n";
    return;
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
