#include "backends/sdl/fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace platform::sdl {

namespace {

std::string missingFont(const std::filesystem::path& file, const char* package) {
  return "the font " + file.string() + " cannot be opened (" + TTF_GetError() +
         "); it comes with the Debian package " + package;
}

// Characters that shape an emoji sequence without being drawn themselves.
bool isModifierOnly(char32_t c) {
  return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

std::unique_ptr<Fonts> Fonts::open(const FontFiles& files, std::string& error) {
  std::unique_ptr<Fonts> fonts(new Fonts(files));
  fonts->emoji_ = TTF_OpenFont(files.emoji.c_str(), kEmojiBitmapSize);
  if (!fonts->emoji_) {
    error = missingFont(files.emoji, "fonts-noto-color-emoji");
    return nullptr;
  }
  for (bool bold : {false, true}) {
    if (!fonts->text(32, bold)) {
      error = missingFont(bold ? files.bold : files.regular, "fonts-dejavu-core");
      return nullptr;
    }
  }
  return fonts;
}

Fonts::~Fonts() {
  for (Face* f : {&regular_, &bold_})
    if (f->font) TTF_CloseFont(f->font);
  if (emoji_) TTF_CloseFont(emoji_);
}

TTF_Font* Fonts::text(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  Face& face = bold ? bold_ : regular_;
  if (!face.font) {
    face.font = TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixelSize);
    if (!face.font) return nullptr;
    face.pixelSize = pixelSize;
  } else if (face.pixelSize != pixelSize) {
    if (TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
    face.pixelSize = pixelSize;
  }
  return face.font;
}

bool Fonts::emojiCovers(const std::string& utf8, char32_t& missing) const {
  for (char32_t c : decodeUtf8(utf8)) {
    if (isModifierOnly(c)) continue;
    if (!TTF_GlyphIsProvided32(emoji_, c)) {
      missing = c;
      return false;
    }
  }
  return true;
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb >> 6) != 0x2) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i += ok ? n : 1;
  }
  return out;
}

}  // namespace platform::sdl
