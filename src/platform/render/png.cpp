#include <png.h>

#include <stdexcept>
#include <vector>

#include "platform/render/picture.h"

namespace pc98 {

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
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("png " + path + ": " + why);
  }
}

}  // namespace pc98
