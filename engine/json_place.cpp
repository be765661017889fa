#include "engine/json_place.h"

namespace engine {

std::string Place::pointer() const {
  if (!parent_) return spelled_;
  std::string p = parent_->pointer();
  if (isIndex_)
    (p += '/') += std::to_string(index_);
  else
    appendToken(p, key_);
  return p;
}

std::string Place::str() const {
  std::string p = pointer();
  return *file_ + ": " + (p.empty() ? "/" : p);
}

void Place::fail(const std::string& what) const {
  throw Fault{str() + ": " + what};
}

void appendToken(std::string& pointer, std::string_view key) {
  pointer += '/';
  if (key.find_first_of("~/") == std::string_view::npos) {
    pointer += key;
    return;
  }
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

}  // namespace engine
