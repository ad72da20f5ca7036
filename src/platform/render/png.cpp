#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/render/picture.h"
#include "platform/write_all.h"

namespace pc98 {
namespace {

// Writes `size` bytes to the open file `fd`, then closes it; the errno of the first failure, 0
// when all went well.
int WriteAndClose(int fd, const unsigned char* data, size_t size) {
  int error = WriteAll(fd, data, size);
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  return error;
}

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// Writes `size` bytes as the whole of file `path`, or throws with the file and the reason. A
// regular file is written beside its place and then renamed into it, so a failure leaves
// whatever stood there before as it was and no part of the new one; a device such as
// /dev/full is only written to.
void WriteWholeFile(const std::string& path, const unsigned char* data, size_t size) {
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) CannotWrite(path, errno);
    if (const int error = WriteAndClose(fd, data, size)) CannotWrite(path, error);
    return;
  }
  // Through a link, the file it names is the one replaced.
  std::string target = path;
  if (exists) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) CannotWrite(path, errno);
  // The mode a newly created file would get, or the one the replaced file had.
  mode_t mode = st.st_mode & 07777;
  if (!exists) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  int error = fchmod(fd, mode) != 0 ? errno : 0;
  if (const int e = WriteAndClose(fd, data, size); !error) error = e;
  if (!error && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (!error) return;
  unlink(temp.c_str());
  CannotWrite(path, error);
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
  // is left behind; once, into room for the largest PNG the picture can make.
  std::vector<png_byte> encoded(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = encoded.size();
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("png " + path + ": " + why);
  }
  WriteWholeFile(path, encoded.data(), size);
}

}  // namespace pc98
