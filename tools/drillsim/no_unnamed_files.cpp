// A preloaded library for drillsim's tests: every request for an unnamed file (O_TMPFILE)
// fails as it does on a file system without them (NFS, a FUSE mount), so that the tests reach
// the writer's way for such a file system on any disk.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool Refused(int flags) {
  if ((flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" {

#define OPEN(name)                                                         \
  int name(const char* path, int flags, ...) {                             \
    va_list args;                                                          \
    va_start(args, flags);                                                 \
    const mode_t mode = ModeOf(flags, args);                               \
    va_end(args);                                                          \
    if (Refused(flags)) return -1;                                         \
    return Next<int (*)(const char*, int, ...)>(#name)(path, flags, mode); \
  }
#define OPENAT(name)                                                                 \
  int name(int dir, const char* path, int flags, ...) {                              \
    va_list args;                                                                    \
    va_start(args, flags);                                                           \
    const mode_t mode = ModeOf(flags, args);                                         \
    va_end(args);                                                                    \
    if (Refused(flags)) return -1;                                                   \
    return Next<int (*)(int, const char*, int, ...)>(#name)(dir, path, flags, mode); \
  }
OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)
}
