// Writing files whole: a whole buffer to a file descriptor, and a file written beside its
// place and put there only once it is complete.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>

namespace pc98 {

// Writes all `size` bytes of `data` to `fd`, going on after a short write or a signal; 0 when
// all were written, otherwise the errno of the write that failed.
int WriteAll(int fd, const void* data, size_t size);

// A stream's buffer that writes to a file descriptor with WriteAll: a failed write fails the
// stream, nothing more is written after it, and error() keeps its errno.
class OutputBuf : public std::streambuf {
 public:
  explicit OutputBuf(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int error_ = 0;
  char buf_[1 << 16];
};

// A new file for `path`, written where no one sees it and put in place by Commit, so that the
// file it replaces stays as it was until then: a failure, a signal or a crash leaves that one
// and no part of the new one (nor a temporary name). Through a link the file it leads to is
// replaced; a link that loops is ELOOP. A device (such as /dev/full) or a pipe is only written
// to, and the name of a descriptor of this process (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
// is written through that descriptor as it stands. Every descriptor it opens is
// close-on-exec: a program started meanwhile gets none of them.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // drops a file not committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // 0, or the errno of the failure.
  int Open(const std::string& path);
  int fd() const { return fd_; }
  // Closes the file and puts it in its place; 0, or the errno of the failure (the new file is
  // then dropped).
  int Commit();

 private:
  void Drop();
  int CopyToNamed();  // the unnamed file copied to a named one (temp_); 0 or the errno

  int fd_ = -1;
  bool direct_ = false;     // written in place: not a regular file
  bool elsewhere_ = false;  // unnamed in memory, its folder having no unnamed files
  std::string target_;
  std::string temp_;  // the named temporary file while Commit puts it in place
  mode_t mode_ = 0;
};

// `size` bytes as the whole of the file `path`, through a FileReplacement; 0 or the errno.
int WriteWholeFile(const std::string& path, const void* data, size_t size);

// The regular file a write to `path` would replace, to tell whether two names are one file:
// its device and inode, or when there is none yet, the folder's and the name in it. None for
// a device, a pipe or a folder (which a write does not replace), for links that loop, or when
// not even the folder exists. A descriptor's name stands for the file that descriptor has open.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // empty for an existing file
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> FileIdOf(const std::string& path);
std::optional<FileId> FileIdOf(int fd);

}  // namespace pc98
