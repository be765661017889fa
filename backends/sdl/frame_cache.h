#pragma once
// A cache of things made for drawing (text and sprite textures), keyed by what they show and
// swept by use: an entry that no frame has asked for in `idleFrames` frames is dropped, and the
// cache never holds more than `capacity` entries. A steady frame asks for what it asked for
// before, so it makes nothing new.
//
// Pure bookkeeping, no SDL: the value type owns whatever it holds (a texture with its deleter).

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace platform::sdl {

template <class Key, class Value>
class FrameCache {
 public:
  explicit FrameCache(std::uint64_t idleFrames = 300, std::size_t capacity = 1024)
      : idleFrames_(idleFrames), capacity_(capacity) {}

  // The value for `key`, made by `make()` when it is not cached. The reference lives until the
  // next endFrame() or clear(). What `make` returns is kept even if it stands for a failure,
  // so a failing key costs one attempt (and one log line) until it falls idle.
  template <class Make>
  Value& get(const Key& key, Make&& make) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      ++madeThisFrame_;
      it = entries_.emplace(key, Entry{make(), frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.value;
  }

  // Ends a frame: drops idle entries, then the least recently used ones above capacity.
  void endFrame() {
    madeLastFrame_ = madeThisFrame_;
    madeThisFrame_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (frame_ - it->second.lastUsed >= idleFrames_)
        it = entries_.erase(it);
      else
        ++it;
    }
    while (entries_.size() > capacity_) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
      entries_.erase(oldest);
    }
    ++frame_;
  }

  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  // How many values the last finished frame had to make.
  int madeLastFrame() const { return madeLastFrame_; }

 private:
  struct Entry {
    Value value;
    std::uint64_t lastUsed;
  };
  std::map<Key, Entry> entries_;
  std::uint64_t idleFrames_;
  std::size_t capacity_;
  std::uint64_t frame_ = 0;
  int madeThisFrame_ = 0;
  int madeLastFrame_ = 0;
};

}  // namespace platform::sdl
