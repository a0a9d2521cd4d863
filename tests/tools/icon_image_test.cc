// The embedder's icon conversion: PNG decoding and fitting into the window-icon square.
#include "tools/icon_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace vindle {
namespace {

using Pixel = std::vector<unsigned char>;  // r, g, b, a

// Builds a width by height image in which every pixel is a copy of `pixel`, four bytes each in row
// order, so 3 by 2 gives 24 bytes.
IconImage filled(std::uint32_t width, std::uint32_t height, const Pixel& pixel) {
  IconImage image{width, height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) image.rgba.append(pixel.begin(), pixel.end());
  return image;
}

void put(IconImage& image, std::uint32_t x, std::uint32_t y, const Pixel& pixel) {
  // y is widened to size_t before the multiply, so the offset cannot wrap in 32-bit arithmetic;
  // pixel (2, 1) of a 3-wide image starts at byte (1·3+2)·4 = 20.
  std::memcpy(image.rgba.data() + (std::size_t{y} * image.width + x) * 4, pixel.data(), 4);
}

Pixel at(const IconImage& image, std::uint32_t x, std::uint32_t y) {
  const auto* p = reinterpret_cast<const unsigned char*>(image.rgba.data()) +
                  (std::size_t{y} * image.width + x) * 4;
  return Pixel(p, p + 4);
}

// Calls libpng's simplified writer twice: the first call has no buffer and only reports the size
// needed, the second fills a buffer of that size, and the resize keeps just the bytes written.
std::string encode_png(const IconImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// Alpha 128 and 4 must come back with their colour bytes unchanged, so the decoder must not
// premultiply.
TEST(IconImageTest, DecodesPngToStraightRgba) {
  IconImage image = filled(3, 2, {0, 0, 0, 0});
  put(image, 0, 0, {255, 0, 0, 255});
  put(image, 1, 0, {10, 20, 30, 128});
  put(image, 2, 1, {1, 2, 3, 4});
  const auto decoded = decode_png_rgba(encode_png(image));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_EQ(decoded->rgba, image.rgba);
}

TEST(IconImageTest, RejectsWhatIsNotAPng) {
  const std::string png = encode_png(filled(8, 8, {1, 2, 3, 255}));
  // Empty input, another format's header, a PNG cut in half and a bare PNG signature must all be
  // refused.
  for (const std::string& bad :
       {std::string(), std::string("GIF89a"), png.substr(0, png.size() / 2),
        std::string("\x89PNG\r\n\x1a\n", 8)}) {
    EXPECT_FALSE(decode_png_rgba(bad).has_value()) << bad.size() << " bytes";
  }
}

TEST(IconImageTest, ShrinksByAveragingAreas) {
  IconImage image = filled(64, 64, {255, 255, 255, 255});
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      put(image, x, y, {255, 0, 0, 255});
      put(image, x + 32, y + 32, {0, 0, 255, 255});
    }
  }
  put(image, 62, 0, {0, 0, 0, 255});  // one dark pixel of four in the top-right corner
  const IconImage icon = fit_square(image, 32);
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ(at(icon, 0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(at(icon, 15, 15), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(at(icon, 16, 16), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(at(icon, 0, 31), (Pixel{255, 255, 255, 255}));
  // Each icon pixel averages a 2 by 2 block; the top-right block holds three white pixels and one
  // black, so 255·3/4 = 191.25 gives 191.
  EXPECT_EQ(at(icon, 31, 0), (Pixel{191, 191, 191, 255}));
}

TEST(IconImageTest, TransparentPixelsDoNotDarkenEdges) {
  IconImage image = filled(2, 2, {0, 0, 0, 0});
  put(image, 0, 0, {200, 100, 50, 255});
  put(image, 1, 1, {200, 100, 50, 255});
  // Colour is weighted by alpha: two opaque and two clear pixels keep 200, 100, 50 rather than
  // half of it, while alpha 510/4 = 127.5 rounds to 128.
  EXPECT_EQ(at(fit_square(image, 1), 0, 0), (Pixel{200, 100, 50, 128}));
  // A block with nothing opaque comes out transparent black, whatever colour its clear pixels
  // carried.
  EXPECT_EQ(at(fit_square(filled(4, 4, {9, 9, 9, 0}), 2), 1, 1), (Pixel{0, 0, 0, 0}));
}

TEST(IconImageTest, KeepsTheAspectRatioCentredOnTransparency) {
  // 8 by 4 halves to 4 by 2, centred so that rows 0 and 3 are transparent padding.
  const IconImage icon = fit_square(filled(8, 4, {10, 20, 30, 255}), 4);
  for (std::uint32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(at(icon, x, 0), (Pixel{0, 0, 0, 0})) << x;
    EXPECT_EQ(at(icon, x, 1), (Pixel{10, 20, 30, 255})) << x;
    EXPECT_EQ(at(icon, x, 2), (Pixel{10, 20, 30, 255})) << x;
    EXPECT_EQ(at(icon, x, 3), (Pixel{0, 0, 0, 0})) << x;
  }
}

TEST(IconImageTest, EnlargesByRepeatingPixels) {
  IconImage image = filled(2, 1, {1, 1, 1, 255});
  put(image, 1, 0, {2, 2, 2, 255});
  // 2 by 1 doubles to 4 by 2, centred at rows 1 and 2; each source pixel fills a 2 by 2 block.
  const IconImage icon = fit_square(image, 4);
  EXPECT_EQ(at(icon, 0, 1), (Pixel{1, 1, 1, 255}));
  EXPECT_EQ(at(icon, 1, 2), (Pixel{1, 1, 1, 255}));
  EXPECT_EQ(at(icon, 2, 1), (Pixel{2, 2, 2, 255}));
  EXPECT_EQ(at(icon, 3, 2), (Pixel{2, 2, 2, 255}));
  EXPECT_EQ(at(icon, 0, 0), (Pixel{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vindle
