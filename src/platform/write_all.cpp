#include "platform/write_all.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pc98 {
namespace {

// Links followed before a name is taken to loop (ELOOP), as the system itself would.
constexpr int kMaxLinks = 40;

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside `target` ending in `suffix`, within the longest name a folder takes
// however long the target's own name is.
std::string TempName(const std::string& target, const std::string& suffix) {
  const std::string base = BaseOf(target);
  const size_t room = NAME_MAX - 1 - 1 - suffix.size();
  return DirOf(target) + "/." + base.substr(0, room) + "." + suffix;
}

// The signals that end a run from outside wait while a file is being put in place, so that
// none leaves the temporary name behind.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Gives the unnamed file `fd` the name `name`; 0 or the errno.
int Link(int fd, const std::string& name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return errno;
  // Without the right to link by descriptor, the same through /proc.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// The descriptor that `path` names when it is one of this process's own, as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N are (their folder is this process's fd folder); -1 otherwise.
int DescriptorNamed(const std::string& path) {
  const std::string base = BaseOf(path);
  if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  char* real = realpath(DirOf(path).c_str(), nullptr);
  if (!real) return -1;
  const std::string dir = real;
  std::free(real);
  const std::string own = "/proc/" + std::to_string(getpid());
  const std::string thread = own + "/task/" + std::to_string(gettid()) + "/fd";
  return dir == own + "/fd" || dir == thread ? std::atoi(base.c_str()) : -1;
}

// Where a write to `path` lands: through symbolic links, even one that leads to no file yet,
// the place it leads to (*place); or, for the name of one of this process's descriptors, that
// descriptor (*fd), for its link in /proc leads to nothing a new file could replace (a pipe's
// says "pipe:[N]", and a file's only the name it was once opened by). 0, or ELOOP for links
// that loop, as the system itself would say.
int PlaceOf(const std::string& path, std::string* place, int* fd) {
  std::string p = path;
  std::vector<char> buf(PATH_MAX + 1);
  *fd = -1;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if ((*fd = DescriptorNamed(p)) >= 0) return 0;
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *place = p;
      return 0;
    }
    const ssize_t n = readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
      *place = p;
      return 0;
    }
    const std::string to(buf.data(), static_cast<size_t>(n));
    p = to.front() == '/' || p.find('/') == std::string::npos ? to : DirOf(p) + "/" + to;
  }
  return ELOOP;
}

}  // namespace

int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, p + done, size - done);
    if (n >= 0)
      done += static_cast<size_t>(n);
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

OutputBuf::int_type OutputBuf::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int OutputBuf::sync() { return Drain() ? 0 : -1; }

bool OutputBuf::Drain() {
  if (!error_) error_ = WriteAll(fd_, pbase(), static_cast<size_t>(pptr() - pbase()));
  if (error_) return false;
  setp(buf_, buf_ + sizeof buf_);
  return true;
}

FileReplacement::~FileReplacement() { Drop(); }

void FileReplacement::Drop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  elsewhere_ = false;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

int FileReplacement::Open(const std::string& path) {
  Drop();
  int named = -1;
  if (const int error = PlaceOf(path, &target_, &named)) return error;
  // A descriptor's name is written through that descriptor, in order with what else goes to
  // it, as standard output is: its offset and its append mode kept, nothing replaced.
  if (named >= 0) {
    direct_ = true;
    fd_ = fcntl(named, F_DUPFD_CLOEXEC, 0);
    return fd_ < 0 ? errno : 0;
  }
  struct stat st {};
  const bool exists = stat(target_.c_str(), &st) == 0;
  direct_ = exists && !S_ISREG(st.st_mode);
  if (direct_) {
    fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
  }
  // The mode a newly created file would get, or the one the replaced file had.
  if (exists) {
    mode_ = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode_ = 0666 & ~mask;
  }
  // Unnamed until it is whole, so that nothing can be left of it under any name.
  // Readable too, for a copy should it prove impossible to link (no /proc).
  const std::string dir = DirOf(target_);
  fd_ = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // The folder's file system has no unnamed files (NFS, FUSE): the new file is kept in
    // memory, and only copied to a name beside its place once it is whole. The folder must
    // take it, or the run would learn so only at its end.
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    fd_ = memfd_create("replacement", MFD_CLOEXEC);
    elsewhere_ = fd_ >= 0;
    return fd_ < 0 ? errno : 0;
  }
  if (fd_ < 0) return errno;
  if (fchmod(fd_, mode_) != 0) {
    const int error = errno;
    Drop();
    return error;
  }
  return 0;
}

int FileReplacement::Commit() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (direct_) {
    if (close(fd_) != 0 && errno != EINTR) error = errno;
    fd_ = -1;
    return error;
  }
  const SignalsHeld held;
  if (elsewhere_) {
    error = CopyToNamed();
  } else {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (unsigned attempt = 0;; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%06X",
                    static_cast<unsigned>((now.tv_nsec + getpid() + attempt * 7919u) & 0xFFFFFF));
      std::string name = TempName(target_, suffix);
      error = Link(fd_, name);
      if (!error) temp_ = std::move(name);
      if (error != EEXIST || attempt == 100) break;
    }
    if (error && error != EEXIST) error = CopyToNamed();
  }
  if (close(fd_) != 0 && errno != EINTR && !error) error = errno;
  fd_ = -1;
  if (!error && rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (!error) temp_.clear();
  Drop();
  return error;
}

int FileReplacement::CopyToNamed() {
  std::string name = TempName(target_, "XXXXXX");
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  temp_ = std::move(name);
  int error = fchmod(fd, mode_) != 0 ? errno : 0;
  char buf[1 << 16];
  for (off_t at = 0; !error;) {
    const ssize_t n = pread(fd_, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    error = WriteAll(fd, buf, static_cast<size_t>(n));
    at += n;
  }
  if (close(fd) != 0 && errno != EINTR && !error) error = errno;
  return error;
}

int WriteWholeFile(const std::string& path, const void* data, size_t size) {
  FileReplacement file;
  if (const int error = file.Open(path)) return error;
  if (const int error = WriteAll(file.fd(), data, size)) return error;
  return file.Commit();
}

std::optional<FileId> FileIdOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino, ""};
}

std::optional<FileId> FileIdOf(const std::string& path) {
  std::string target;
  int named = -1;
  if (PlaceOf(path, &target, &named) != 0) return std::nullopt;
  if (named >= 0) return FileIdOf(named);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, ""};
  }
  if (stat(DirOf(target).c_str(), &st) == 0) return FileId{st.st_dev, st.st_ino, BaseOf(target)};
  return std::nullopt;
}

}  // namespace pc98
