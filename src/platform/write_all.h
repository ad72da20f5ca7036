// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

namespace pc98 {

// Writes all `size` bytes of `data` to `fd`, going on after a short write or a signal; 0 when
// all were written, otherwise the errno of the write that failed.
int WriteAll(int fd, const void* data, size_t size);

}  // namespace pc98
