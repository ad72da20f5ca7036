#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/render/picture.h"

namespace pc98 {
namespace {

// Writes `size` bytes as the whole of file `path`; on any failure a regular file it leaves
// behind is removed (a device such as /dev/full is only written to), and the error names the
// file and the reason.
void WriteWholeFile(const std::string& path, const unsigned char* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  int error = 0;
  for (size_t done = 0; done < size && !error;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n >= 0)
      done += static_cast<size_t>(n);
    else if (errno != EINTR)
      error = errno;
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (!error) return;
  if (regular) unlink(path.c_str());
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

void WritePng(const Picture& p, const std::string& path) {
  if (p.rgb.size() != static_cast<size_t>(Picture::kWidth) * Picture::kHeight) {
    throw std::runtime_error("png " + path + ": the picture is not 640x400");
  }
  std::vector<png_byte> bytes;
  bytes.reserve(p.rgb.size() * 3);
  for (const uint32_t c : p.rgb) {
    bytes.push_back(static_cast<png_byte>(c >> 16));
    bytes.push_back(static_cast<png_byte>(c >> 8));
    bytes.push_back(static_cast<png_byte>(c));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = Picture::kWidth;
  image.height = Picture::kHeight;
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory first, so that the file is written in one go and only a whole picture
  // is left behind.
  png_alloc_size_t size = 0;
  std::vector<png_byte> encoded;
  if (png_image_write_get_memory_size(image, size, 0, bytes.data(), 0, nullptr)) {
    encoded.resize(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0, nullptr))
      size = 0;
  }
  if (size == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("png " + path + ": " + why);
  }
  WriteWholeFile(path, encoded.data(), size);
}

}  // namespace pc98
