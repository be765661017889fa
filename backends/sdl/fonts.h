#pragma once
// The fonts the game draws with: one plain, friendly sans (DejaVu Sans, regular and bold) for
// text, and Noto Color Emoji for sprites. Each text font is opened once and set to the pixel size
// asked for (a face costs some 200 KB, and a screen uses a dozen sizes); the emoji font has one
// fixed bitmap size, so sprites are rendered at it once and scaled.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

struct FontFiles {
  std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::filesystem::path emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
};

// The one size at which Noto Color Emoji holds its colour bitmaps.
inline constexpr int kEmojiBitmapSize = 109;

class Fonts {
 public:
  // Opens every font once to prove it is there and readable. Returns nullopt and sets `error`
  // to one line naming the file (and the Debian package that ships it) when one is not.
  // TTF must be initialised (see library.h) and stay so while the Fonts live.
  static std::unique_ptr<Fonts> open(const FontFiles& files, std::string& error);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The text font at a pixel size (clamped to 1..512); owned here, valid and at that size until
  // the next call. nullptr only if the file stopped being readable since open().
  TTF_Font* text(int pixelSize, bool bold);
  TTF_Font* emoji() const { return emoji_; }

  // Whether the emoji font draws every character of `utf8` (joiners and variation selectors
  // need no glyph of their own). On false, `missing` is the first character it lacks.
  bool emojiCovers(const std::string& utf8, char32_t& missing) const;

 private:
  explicit Fonts(FontFiles files) : files_(std::move(files)) {}
  struct Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
  };
  FontFiles files_;
  Face regular_, bold_;
  TTF_Font* emoji_ = nullptr;
};

// Splits UTF-8 into code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);

}  // namespace platform::sdl
