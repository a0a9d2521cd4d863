// Icon conversion for the asset embedder: a PNG decoded to 8-bit RGBA and fitted into a square of
// the window-icon size. Build-time code (linked into tools/embed_assets and, for its tests, into
// vindle_assets); the program itself only reads the result from the generated table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vindle {

struct IconImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgba;  // straight (not premultiplied) RGBA, rows top to bottom
};

// The PNG's pixels as RGBA, or nothing when `png` is not a readable PNG.
std::optional<IconImage> decode_png_rgba(std::string_view png);

// `image` fitted into a `size` × `size` square: scaled by area averaging (weighted by alpha, so
// transparent pixels do not darken the edges), aspect ratio kept, centred on transparency.
// `image` must not be empty and `size` must be positive.
IconImage fit_square(const IconImage& image, std::uint32_t size);

}  // namespace vindle
