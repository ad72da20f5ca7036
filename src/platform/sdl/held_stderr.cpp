/*
 * Points standard error at a file in memory, then restores it and hands back the text. A held_ of
 * -1 means nothing is held, so a second Release, or the destructor after one, does nothing.
 */
#include "platform/sdl/held_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace pc98::sdl {

HeldStderr::HeldStderr() {
  std::fflush(stderr);
  held_ = memfd_create("held-stderr", MFD_CLOEXEC);
  if (held_ < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    close(held_);
    saved_ = held_ = -1;
  }
}

HeldStderr::~HeldStderr() { Release(); }

std::string HeldStderr::Release() {
  std::string text;
  if (held_ < 0) return text;
  // Text still buffered must reach the held file before the descriptor is switched back.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  char buffer[4096];
  off_t at = 0;
  for (ssize_t n; (n = pread(held_, buffer, sizeof buffer, at)) > 0; at += n)
    text.append(buffer, static_cast<size_t>(n));
  close(held_);
  saved_ = held_ = -1;
  return text;
}

}  // namespace pc98::sdl
