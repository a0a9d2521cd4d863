// PNG decoding through libpng's simplified API, and an area-averaging resampler.
#include "tools/icon_image.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace vindle {
namespace {

// The source pixels [begin, end) that destination pixel `i` of `dst` covers along one axis of
// `src` pixels. Shrinking averages several; enlarging repeats one.
std::pair<std::uint64_t, std::uint64_t> span_for(std::uint64_t i, std::uint64_t dst,
                                                 std::uint64_t src) {
  const std::uint64_t begin = i * src / dst;
  const std::uint64_t end = std::max(begin + 1, (i + 1) * src / dst);
  return {begin, std::min(end, src)};
}

}  // namespace

std::optional<IconImage> decode_png_rgba(std::string_view png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  IconImage out;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (out.width == 0 || out.height == 0) return std::nullopt;
  return out;
}

IconImage fit_square(const IconImage& image, std::uint32_t size) {
  // The scaled image keeps the aspect ratio; its longer side is `size`.
  const std::uint64_t longer = std::max(image.width, image.height);
  const std::uint32_t w = std::max<std::uint64_t>(1, image.width * std::uint64_t{size} / longer);
  const std::uint32_t h = std::max<std::uint64_t>(1, image.height * std::uint64_t{size} / longer);
  const std::uint32_t left = (size - w) / 2;
  const std::uint32_t top = (size - h) / 2;

  IconImage out;
  out.width = size;
  out.height = size;
  out.rgba.assign(std::size_t{size} * size * 4, '\0');
  const auto* src = reinterpret_cast<const unsigned char*>(image.rgba.data());
  for (std::uint32_t y = 0; y < h; ++y) {
    const auto [y0, y1] = span_for(y, h, image.height);
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto [x0, x1] = span_for(x, w, image.width);
      std::uint64_t sum[4] = {0, 0, 0, 0};  // alpha-weighted colour, then alpha
      for (std::uint64_t sy = y0; sy < y1; ++sy) {
        for (std::uint64_t sx = x0; sx < x1; ++sx) {
          const unsigned char* p = src + (sy * image.width + sx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t{p[c]} * p[3];
          sum[3] += p[3];
        }
      }
      const std::uint64_t count = (y1 - y0) * (x1 - x0);
      auto* d = reinterpret_cast<unsigned char*>(out.rgba.data()) +
                ((std::size_t{top} + y) * size + left + x) * 4;
      if (sum[3] == 0) continue;  // fully transparent stays (0, 0, 0, 0)
      for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>((sum[c] + sum[3] / 2) / sum[3]);
      d[3] = static_cast<unsigned char>((sum[3] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace vindle
