/*
 * Calls write again from the first unwritten byte until the count reaches the size; an interrupted
 * call is repeated without advancing.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace pc98 {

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

}  // namespace pc98
