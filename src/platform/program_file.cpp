#include "platform/program_file.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <memory>

#include "platform/machine.h"

extern char** environ;

namespace pc98 {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string FindProgramFile(std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) return {};
  while (dirent* e = readdir(dir.get())) {
    if (!SameIgnoringCase(e->d_name, name)) continue;
    const std::string path = std::string("./") + e->d_name;
    // What the student may do with the file is for starting it to say: a program installed
    // to be run but not read (mode 711) starts all the same, and one that cannot be started
    // says why. Only a name that leads to no file (a link to nothing) or to a folder is not
    // the program.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return path;
    }
    if (!S_ISREG(st.st_mode)) continue;
    return path;
  }
  return {};
}

bool Backend::RunProgram(const std::string& path) {
  // Started directly, never through a shell: the name comes from the directory listing.
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns its error number rather than setting errno, where the caller looks for it.
  if (const int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ)) {
    errno = error;
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait; without the retry this would return while the program still
  // runs.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace pc98
