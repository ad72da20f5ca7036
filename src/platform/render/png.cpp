#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/render/picture.h"
#include "platform/write_all.h"

namespace pc98 {
namespace {

[[noreturn]] void CannotWrite(const std::string& path, int error) {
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
  // is left behind; once, into room for the largest PNG the picture can make.
  std::vector<png_byte> encoded(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = encoded.size();
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("png " + path + ": " + why);
  }
  // Written beside its place and renamed into it, so a failure leaves whatever stood there
  // before as it was and no part of the new one.
  if (const int error = WriteWholeFile(path, encoded.data(), size)) CannotWrite(path, error);
}

}  // namespace pc98
