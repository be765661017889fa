#pragma once
// A place in a scene file (the file and a JSON pointer into it), and the fault thrown there: the
// loader, the template library and the expander name every fault of bad data this way, so a
// message reads "file: /objects/12/components/0/fields/mark: what is wrong".
//
// A load passes tens of thousands of places and almost never reports one, so a place is spelled
// out as a pointer only for a fault: it holds its parent and its last step, and lives no longer
// than they do. A place made inside one expression (`at.at("with").at(key)`) may be passed down
// from there; one kept past its parent is stored(), spelled out. Nor is the file's name copied
// into every place: the string it points to must outlive the place (the loader and the template
// files keep the names of the files they read).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Thrown inside the loader and the template code only, caught at their entries; never crosses
// a frame.
struct Fault {
  std::string message;
};

class Place {
 public:
  // The top of `file`, or `pointer` in it.
  static Place of(const std::string& file, std::string pointer = {}) {
    Place p;
    p.file_ = &file;
    p.spelled_ = std::move(pointer);
    return p;
  }
  // One step down; `key` must outlive the place made.
  Place at(std::string_view key) const { return {file_, this, key, 0, false}; }
  Place at(std::size_t index) const { return {file_, this, {}, index, true}; }

  const std::string& file() const { return *file_; }
  // The JSON pointer, "" for the top.
  std::string pointer() const;
  // The same place with no parent, for keeping.
  Place stored() const { return of(*file_, pointer()); }
  // "file: /pointer" ("file: /" for the top).
  std::string str() const;
  // Throws a Fault: `what` is wrong here.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  Place() = default;
  Place(const std::string* file, const Place* parent, std::string_view key, std::size_t index,
        bool isIndex)
      : file_(file), parent_(parent), key_(key), index_(index), isIndex_(isIndex) {}

  const std::string* file_ = nullptr;
  std::string spelled_;  // the pointer of a place with no parent
  const Place* parent_ = nullptr;
  std::string_view key_;  // the last step: a key, or else an index
  std::size_t index_ = 0;
  bool isIndex_ = false;
};

// Appends "/" and `key` as one token of a JSON pointer ("a/b" is "a~1b") to `pointer`.
void appendToken(std::string& pointer, std::string_view key);

}  // namespace engine
