// The embedder's rule for font files no page asks for: the sources behind a WOFF2 source.
#include "tools/font_fallbacks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vindle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(FontFallbacksTest, SourcesBehindAWoff2SourceAreNeverAskedFor) {
  // As the bundler writes them: small WOFF2 subsets inline, one face per rule.
  const std::string css =
      "@font-face{font-family:Outfit;src:url(/assets/outfit-500-A1.woff2) format(\"woff2\"),"
      "url(/assets/outfit-500-B2.woff) format(\"woff\")}"
      "@font-face{font-family:Mono;src:url(data:font/woff2;base64,d09GMgABAAAAA;,x) format(\"woff2\"),"
      "url(./mono-vi-C3.woff) format(\"woff\");font-display:swap}"
      "@font-face{font-family:Old;src:url('/assets/old.woff') format('woff'),url(/assets/old.ttf)}"
      "@font-face{font-family:Sans;src:url(\"../fonts/sans.woff2\"),url(../fonts/sans.woff?v=2)}"
      ".logo{background:url(/assets/logo.woff)}";
  EXPECT_THAT(fallback_font_keys("/assets/main.css", css),
              ElementsAre("/assets/mono-vi-C3.woff", "/assets/outfit-500-B2.woff", "/fonts/sans.woff"));
}

TEST(FontFallbacksTest, FacesWithoutWoff2AndForeignAddressesKeepTheirFiles) {
  EXPECT_THAT(fallback_font_keys("/a.css", "@font-face{src:url(/x.woff) format(\"woff\")}"), IsEmpty());
  EXPECT_THAT(fallback_font_keys("/a.css",
                                 "@font-face{src:url(/x.woff2),url(https://cdn.example/x.woff),"
                                 "url(//cdn.example/y.woff),url(data:font/woff;base64,AA)}"),
              IsEmpty());
  EXPECT_THAT(fallback_font_keys("/a.css", ""), IsEmpty());
  // A declaration cut short proves nothing: its files stay.
  EXPECT_THAT(fallback_font_keys("/a.css", "@font-face{src:url(/x.woff2),url(/unclosed.woff"),
              IsEmpty());
}

}  // namespace
}  // namespace vindle
