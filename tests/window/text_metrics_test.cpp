// The widths the words' layout uses are the widths the window draws: a sentence made of word
// objects reads as one only if each word is as wide as the font makes it.

#include <gtest/gtest.h>

#if QM_HAS_SDL
#include <SDL2/SDL_ttf.h>

#include "backends/sdl/fonts.h"
#include "backends/sdl/library.h"
#include "engine/text_metrics.h"

namespace {

TEST(TextMetricsTest, WidthsMatchTheFontTheWindowDrawsWith) {
  std::string error;
  auto library = platform::sdl::Library::start(platform::sdl::Library::Video::None, error);
  ASSERT_TRUE(library) << error;
  auto fonts = platform::sdl::Fonts::open({}, error);
  if (!fonts) GTEST_SKIP() << error;
  for (bool bold : {false, true}) {
    for (int size : {34, 48, 60}) {
      TTF_Font* font = fonts->text(size, bold);
      ASSERT_NE(font, nullptr);
      for (const char* s : {"Tap on the word", "and", "question.", "Which DOOR opens?", "you",
                            "2 + 2 = 2 × 2", "Wolf’s “sheep”", "iiiiii", "WWWW"}) {
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, s, &w, &h), 0);
        float ours = engine::textWidth(s, static_cast<float>(size), bold);
        // Hinting rounds each advance to a whole pixel; kerning moves a few pairs.
        EXPECT_NEAR(ours, w, 1.0f + 0.04f * w) << s << " at " << size << (bold ? " bold" : "");
      }
      EXPECT_NEAR(engine::lineHeight(static_cast<float>(size)), TTF_FontLineSkip(font), 1.0f);
    }
  }
}

}  // namespace
#endif
