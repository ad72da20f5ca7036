// A test's own scratch folder: made afresh under the temporary folder, removed with everything
// in it when the test passed, kept and named on stderr when it failed, so that a failure's files
// can be looked at and nothing is left behind otherwise.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class ScratchDir {
 public:
  // The folder's name begins with `what`, so that a kept one says which test left it.
  explicit ScratchDir(const std::string& what);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
