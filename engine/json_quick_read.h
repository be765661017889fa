#pragma once
// The JSON of scene files read in one pass over the text, before nlohmann's parser is asked:
// that parser keeps, for its messages, every byte it reads and where it stands, which costs
// more than building the scene's objects. This reader takes only the plainest JSON (no comment,
// no byte order mark, no \u escape, every string well-formed UTF-8) and gives a SAX handler the
// events nlohmann's parser would give it for that text (strict, comments allowed), in the same
// order and with the same values: whole numbers as unsigned or, with a minus, signed, and as a
// double where they do not fit, every double read by strtod as nlohmann reads it. Anything else,
// and every fault, it declines without deciding: the caller then reads the text again with
// nlohmann's parser, which gives its own events, or its own message for the fault.

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json_parse {

template <class Sax>
class QuickReader {
 public:
  QuickReader(std::string_view text, Sax& sax)
      : at_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

  // True when the text was read to its end and every event taken; false when the text is one
  // this reader leaves to nlohmann's parser, or the handler declined an event.
  bool read() {
    // A byte order mark, whole or broken, is nlohmann's to judge.
    if (at_ != end_ && static_cast<unsigned char>(*at_) == 0xEF) return false;
    if (!value()) return false;
    skipSpace();
    return at_ == end_;
  }

 private:
  static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // One value and all it holds, without recursion: `open_` holds '{' or '[' for each array and
  // object it is inside.
  bool value() {
    for (;;) {
      skipSpace();
      if (at_ == end_) return false;
      switch (*at_) {
        case '{':
          ++at_;
          if (!sax_.start_object(kUnknownSize)) return false;
          skipSpace();
          if (at_ != end_ && *at_ == '}') {
            ++at_;
            if (!sax_.end_object()) return false;
            break;
          }
          open_.push_back('{');
          if (!key()) return false;
          continue;
        case '[':
          ++at_;
          if (!sax_.start_array(kUnknownSize)) return false;
          skipSpace();
          if (at_ != end_ && *at_ == ']') {
            ++at_;
            if (!sax_.end_array()) return false;
            break;
          }
          open_.push_back('[');
          continue;
        case '"':
          if (!string(false)) return false;
          break;
        case 't':
          if (!word("true") || !sax_.boolean(true)) return false;
          break;
        case 'f':
          if (!word("false") || !sax_.boolean(false)) return false;
          break;
        case 'n':
          if (!word("null") || !sax_.null()) return false;
          break;
        default:
          if (!number()) return false;
      }
      // After a value: the arrays and objects it closes, and the comma before the next one.
      for (;;) {
        if (open_.empty()) return true;
        skipSpace();
        if (at_ == end_) return false;
        const char c = *at_++;
        const bool inObject = open_.back() == '{';
        if (c == ',') {
          if (inObject && !key()) return false;
          break;
        }
        if (c != (inObject ? '}' : ']')) return false;
        open_.pop_back();
        if (!(inObject ? sax_.end_object() : sax_.end_array())) return false;
      }
    }
  }

  // A member's key and the colon after it.
  bool key() {
    skipSpace();
    if (at_ == end_ || *at_ != '"' || !string(true)) return false;
    skipSpace();
    if (at_ == end_ || *at_ != ':') return false;
    ++at_;
    return true;
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - at_) < w.size() || std::string_view(at_, w.size()) != w)
      return false;
    at_ += w.size();
    return true;
  }

  // The string at the opening quote: given as a view of the text when it holds no escape, else
  // decoded into a buffer kept for the next.
  bool string(bool isKey) {
    ++at_;
    const char* start = at_;
    bool escaped = false;
    while (at_ != end_ && *at_ != '"') {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '\\') {
        if (!escaped) decoded_.assign(start, at_);
        escaped = true;
        if (++at_ == end_) return false;
        switch (*at_++) {
          case '"':
            decoded_ += '"';
            break;
          case '\\':
            decoded_ += '\\';
            break;
          case '/':
            decoded_ += '/';
            break;
          case 'b':
            decoded_ += '\b';
            break;
          case 'f':
            decoded_ += '\f';
            break;
          case 'n':
            decoded_ += '\n';
            break;
          case 'r':
            decoded_ += '\r';
            break;
          case 't':
            decoded_ += '\t';
            break;
          default:  // \u and what is no escape
            return false;
        }
        continue;
      }
      if (c < 0x20) return false;
      const char* from = at_;
      if (c < 0x80)
        ++at_;
      else if (!utf8())
        return false;
      if (escaped) decoded_.append(from, at_);
    }
    if (at_ == end_) return false;
    const std::string_view text =
        escaped ? std::string_view(decoded_) : std::string_view(start, at_ - start);
    ++at_;
    return isKey ? sax_.key(text) : sax_.string(text);
  }

  // One well-formed UTF-8 sequence of two to four bytes at `at_` (Unicode's table of them, which
  // nlohmann's parser checks too), passed over.
  bool utf8() {
    auto byte = [&](std::size_t i) -> unsigned {
      return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : 0x100u;
    };
    const unsigned lead = byte(0);
    unsigned low = 0x80, high = 0xBF;  // of the second byte; the rest are 80..BF
    std::size_t more;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead == 0xE0) {
      more = 2;
      low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      more = 2;
    } else if (lead == 0xED) {
      more = 2;
      high = 0x9F;
    } else if (lead == 0xF0) {
      more = 3;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      more = 3;
    } else if (lead == 0xF4) {
      more = 3;
      high = 0x8F;
    } else {
      return false;
    }
    for (std::size_t i = 1; i <= more; ++i) {
      const unsigned b = byte(i);
      if (b < (i == 1 ? low : 0x80u) || b > (i == 1 ? high : 0xBFu)) return false;
    }
    at_ += more + 1;
    return true;
  }

  bool number() {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !digit(*at_)) return false;
    if (*at_ == '0')
      ++at_;
    else
      while (at_ != end_ && digit(*at_)) ++at_;
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      ++at_;
      if (at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !digit(*at_)) return false;
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (whole && negative) {
      std::int64_t v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec == std::errc() && end == at_) return sax_.number_integer(v);
    } else if (whole) {
      std::uint64_t v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec == std::errc() && end == at_) return sax_.number_unsigned(v);
    }
    // A fraction, an exponent or a whole number too large for 64 bits: strtod reads it, as
    // nlohmann's parser does where the decimal point is '.' (elsewhere it puts the locale's in).
    const std::lconv* conventions = std::localeconv();
    if (!conventions || std::strcmp(conventions->decimal_point, ".") != 0) return false;
    number_.assign(start, at_);
    const double v = std::strtod(number_.c_str(), nullptr);
    if (!std::isfinite(v)) return false;  // nlohmann's parser refuses it
    return sax_.number_float(v, number_);
  }

  const char* at_;
  const char* const end_;
  Sax& sax_;
  std::vector<char> open_;
  std::string decoded_;  // a string with escapes
  std::string number_;   // a number for strtod
};

}  // namespace engine::json_parse
