// File format, version 1:
//
//   QMSAVE 1 <length> <crc>\n<payload>
//
// One header line: the magic "QMSAVE", the format version, the payload length in bytes and the
// CRC-32 of the payload (the zlib / IEEE 802.3 one) as 8 lowercase hex digits, separated by single
// spaces and ended by '\n'. Numbers are plain decimal, without sign or leading zeros. The payload
// is the rest of the file, exactly <length> bytes: a JSON object mapping each key to a JSON
// integer in int32 range. Keys may hold any bytes (newlines, quotes, NUL, invalid UTF-8), which
// JSON strings cannot all carry, so each is percent-encoded: every byte below 0x20 or above 0x7E,
// and '%' itself, is written as '%' and two uppercase hex digits; other bytes stand for
// themselves. Only that canonical form is read back, so every key has a single spelling. The
// header is strict and lowercase-only so that any single flipped bit anywhere in the file makes
// it unreadable rather than subtly different.
//
// A save writes `<name>.bak.tmp` with the current file's bytes if they are sound, syncs it and
// renames it over `<name>.bak`; then writes `<name>.tmp`, syncs it, renames it over `<name>`, and
// syncs the folder. Renames replace atomically, so at every instant `<name>` is a whole old or a
// whole new file, and `<name>.bak` a whole sound one. The folder is synced once, at the end: until
// then either file may still show its previous version after a power cut, which is fine. A folder
// this save had to create is not synced into its parent: losing it is losing the first save,
// which leaves the state from before it.
//
// A load that finds `<name>` damaged (or unreadable, or over the size limit, which it then does
// not read) renames it to `<name>.damaged-N`, N the first number not taken, and loads
// `<name>.bak` instead; a damaged backup goes aside the same way. Nothing is ever deleted, so a
// player's progress can still be dug out of a copy by hand. A missing `<name>` with a sound
// backup loads the backup: that is what a crash right after such a recovery leaves.

#include "platform/save_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "QMSAVE";
constexpr std::uint64_t kVersion = 1;
// Far more than the longest header ("QMSAVE 1 16777216 ffffffff"), so damage that removes the
// newline is caught without scanning a whole garbled file.
constexpr std::size_t kMaxHeaderBytes = 64;
// Enough for a lifetime of damaged files; past it something else is wrong.
constexpr int kMaxDamagedCopies = 1000;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

std::uint32_t crc32(std::string_view bytes) {
  static constexpr auto kTable = makeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

std::string errnoText(int err) {
  return std::system_category().message(err);
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::string name = path.native();
  name += suffix;
  return name;
}

bool keptAsIs(unsigned char b) {
  return b >= 0x20 && b <= 0x7E && b != '%';
}

std::string encodeKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (unsigned char b : key) {
    if (keptAsIs(b)) {
      out += static_cast<char>(b);
    } else {
      out += '%';
      out += kUpperHexDigits[b >> 4];
      out += kUpperHexDigits[b & 0xF];
    }
  }
  return out;
}

int upperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decodeKey(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    auto c = static_cast<unsigned char>(encoded[i]);
    if (c != '%') {
      if (!keptAsIs(c)) return std::nullopt;
      out += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= encoded.size()) return std::nullopt;
    int hi = upperHexValue(encoded[i + 1]);
    int lo = upperHexValue(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    auto b = static_cast<unsigned char>(hi * 16 + lo);
    if (keptAsIs(b)) return std::nullopt;
    out += static_cast<char>(b);
    i += 2;
  }
  return out;
}

// For messages: a key as written in the file, cut short so that a garbled file cannot flood the
// log.
std::string printableKey(std::string_view encoded) {
  constexpr std::size_t kMax = 40;
  if (encoded.size() <= kMax) return "\"" + std::string(encoded) + "\"";
  return "\"" + std::string(encoded.substr(0, kMax)) + "\"...";
}

std::string encodeFile(const StoredValues& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[encodeKey(key)] = value;
  std::string payload = object.dump(1) + "\n";
  std::uint32_t crc = crc32(payload);
  std::string crcHex(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) crcHex[i] = kHexDigits[crc & 0xF];
  return std::string(kMagic) + " " + std::to_string(kVersion) + " " +
         std::to_string(payload.size()) + " " + crcHex + "\n" + payload;
}

// A plain decimal: digits only, no leading zero unless it is "0".
std::optional<std::uint64_t> parseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parseCrc(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

// The values in `bytes`, or nothing with `problem` saying what is wrong, worded to follow the
// file's name ("... is empty").
std::optional<StoredValues> decodeFile(std::string_view bytes, std::string& problem) {
  if (bytes.empty()) {
    problem = "is empty";
    return std::nullopt;
  }
  if (bytes.find_first_not_of('\0') == std::string_view::npos) {
    problem = "is all zero bytes";
    return std::nullopt;
  }
  std::size_t newline = bytes.substr(0, kMaxHeaderBytes).find('\n');
  std::array<std::string_view, 4> fields;
  bool headerOk = newline != std::string_view::npos;
  if (headerOk) {
    std::string_view header = bytes.substr(0, newline);
    for (std::size_t i = 0; i < fields.size() && headerOk; ++i) {
      std::size_t space = header.find(' ');
      bool last = i + 1 == fields.size();
      if (last != (space == std::string_view::npos)) headerOk = false;
      fields[i] = header.substr(0, space);
      if (!last) header.remove_prefix(space + 1);
    }
  }
  if (!headerOk || fields[0] != kMagic) {
    problem = "is not a save file (no valid header)";
    return std::nullopt;
  }
  auto version = parseDecimal(fields[1]);
  auto length = parseDecimal(fields[2]);
  auto crc = parseCrc(fields[3]);
  if (!version || !length || !crc) {
    problem = "has a damaged header";
    return std::nullopt;
  }
  if (*version != kVersion) {
    problem = "has format version " + std::to_string(*version) + ", which this game cannot read";
    return std::nullopt;
  }
  std::string_view payload = bytes.substr(newline + 1);
  if (payload.size() < *length) {
    problem = "is truncated (" + std::to_string(payload.size()) + " of " + std::to_string(*length) +
              " data bytes)";
    return std::nullopt;
  }
  if (payload.size() > *length) {
    problem = "has " + std::to_string(payload.size() - *length) + " stray bytes after its data";
    return std::nullopt;
  }
  if (crc32(payload) != *crc) {
    problem = "fails its checksum";
    return std::nullopt;
  }
  auto object = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) {
    problem = "holds malformed data";
    return std::nullopt;
  }
  StoredValues values;
  for (const auto& [encoded, value] : object.items()) {
    auto key = decodeKey(encoded);
    if (!key) {
      problem = "holds a malformed key " + printableKey(encoded);
      return std::nullopt;
    }
    bool inRange = value.is_number_unsigned()
                       ? value.get<std::uint64_t>() <= INT32_MAX
                       : value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                             value.get<std::int64_t>() <= INT32_MAX;
    if (!inRange) {
      problem = "holds a value that is not a 32-bit integer under key " + printableKey(encoded);
      return std::nullopt;
    }
    values.emplace(std::move(*key), static_cast<std::int32_t>(value.get<std::int64_t>()));
  }
  return values;
}

struct ReadOutcome {
  enum class State { Missing, Sound, Damaged } state;
  StoredValues values;
  std::string problem;
};

ReadOutcome readSaveFile(FileSystem& fs, const std::filesystem::path& file) {
  std::uint64_t size = 0;
  int err = fs.fileSize(file, size);
  if (err == ENOENT) return {ReadOutcome::State::Missing, {}, {}};
  if (err) return {ReadOutcome::State::Damaged, {}, "cannot be read (" + errnoText(err) + ")"};
  std::string tooLarge = "is too large (over " + std::to_string(kMaxSaveFileBytes) + " bytes)";
  if (size > kMaxSaveFileBytes) return {ReadOutcome::State::Damaged, {}, tooLarge};
  std::string bytes;
  err = fs.readFile(file, kMaxSaveFileBytes, bytes);
  if (err == EFBIG) return {ReadOutcome::State::Damaged, {}, tooLarge};
  if (err) return {ReadOutcome::State::Damaged, {}, "cannot be read (" + errnoText(err) + ")"};
  ReadOutcome outcome{ReadOutcome::State::Sound, {}, {}};
  if (auto values = decodeFile(bytes, outcome.problem)) {
    outcome.values = std::move(*values);
  } else {
    outcome.state = ReadOutcome::State::Damaged;
  }
  return outcome;
}

// Renames a damaged file out of the way under a name no earlier damaged copy has, and says where
// it went, to follow "...; ".
std::string moveAside(FileSystem& fs, const std::filesystem::path& file) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    auto aside = withSuffix(file, ".damaged-" + std::to_string(n));
    if (fs.exists(aside)) continue;
    if (int err = fs.rename(file, aside))
      return "could not move it aside (" + errnoText(err) + "), left it in place";
    return "kept it as " + aside.string();
  }
  return "could not move it aside (" + std::to_string(kMaxDamagedCopies) +
         " damaged copies exist already), left it in place";
}

// A file being written under a temporary name, removed unless it was renamed into place, and
// closed whichever way the save leaves.
class TempFile {
 public:
  TempFile(FileSystem& fs, std::filesystem::path path) : fs_(fs), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) fs_.close(fd_);
    if (created_ && !committed_) fs_.remove(path_);
  }

  int open() {
    int err = fs_.openForWrite(path_, fd_);
    if (err) {
      fd_ = -1;
    } else {
      created_ = true;
    }
    return err;
  }
  int fd() const { return fd_; }
  int close() {
    int fd = std::exchange(fd_, -1);
    return fs_.close(fd);
  }
  void committed() { committed_ = true; }
  const std::filesystem::path& path() const { return path_; }

 private:
  FileSystem& fs_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
};

SaveResult failure(std::string what) {
  return {false, std::move(what)};
}

SaveResult failure(const std::string& step, int err) {
  return {false, step + " failed: " + errnoText(err)};
}

// Puts `bytes` in `target` through a synced temporary file and a rename; the folder is not synced.
SaveResult replaceFile(FileSystem& fs, const std::filesystem::path& target,
                       std::string_view bytes) {
  TempFile temp(fs, withSuffix(target, ".tmp"));
  const std::string name = temp.path().string();
  if (int err = temp.open()) return failure("creating " + name, err);
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    int err = fs.write(temp.fd(), bytes.data() + done, bytes.size() - done, written);
    std::string where = "writing " + name + " (after " + std::to_string(done) + " of " +
                        std::to_string(bytes.size()) + " bytes)";
    if (err) return failure(where, err);
    // A write that makes no progress would make no progress if tried again.
    if (written == 0) return failure(where + " failed: nothing was written");
    done += written;
  }
  if (int err = fs.fsync(temp.fd())) return failure("syncing " + name, err);
  if (int err = temp.close()) return failure("closing " + name, err);
  if (int err = fs.rename(temp.path(), target))
    return failure("renaming " + name + " to " + target.string(), err);
  temp.committed();
  return {true, {}};
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path path) : SaveFile(std::move(path), realFileSystem()) {}

SaveFile::SaveFile(std::filesystem::path path, FileSystem& fs) : path_(std::move(path)), fs_(fs) {}

std::filesystem::path SaveFile::backupPath() const {
  return withSuffix(path_, ".bak");
}

LoadResult SaveFile::load() {
  using Kind = LoadResult::Kind;
  using State = ReadOutcome::State;
  try {
    const std::string name = path_.string();
    const std::filesystem::path backup = backupPath();
    ReadOutcome main = readSaveFile(fs_, path_);
    if (main.state == State::Sound) return {Kind::Loaded, std::move(main.values), {}};

    std::string what = "Save file " + name;
    if (main.state == State::Missing) {
      what += " is missing";
    } else {
      what += " " + main.problem + "; " + moveAside(fs_, path_);
    }
    ReadOutcome old = readSaveFile(fs_, backup);
    switch (old.state) {
      case State::Sound:
        return {Kind::Recovered, std::move(old.values),
                what + "; loaded the backup " + backup.string()};
      case State::Missing:
        if (main.state == State::Missing)
          return {Kind::Fresh, {}, "No save file at " + name + ": first run"};
        return {Kind::Reset, {}, what + "; no backup, starting with fresh progress"};
      case State::Damaged:
        break;
    }
    return {Kind::Reset,
            {},
            what + "; its backup " + backup.string() + " " + old.problem + ", " +
                moveAside(fs_, backup) + "; starting with fresh progress"};
  } catch (const std::exception& e) {
    try {
      return {
          Kind::Reset,
          {},
          "Could not load " + path_.string() + " (" + e.what() + "); starting with fresh progress"};
    } catch (...) {
    }
  } catch (...) {
  }
  return {Kind::Reset, {}, "load failed"};
}

SaveResult SaveFile::save(const StoredValues& values) {
  try {
    // Keys alone over the limit are refused before encoding them, which would take a while.
    std::uint64_t keyBytes = 0;
    for (const auto& entry : values) keyBytes += entry.first.size();
    const std::string limit = " bytes, over the limit of " + std::to_string(kMaxSaveFileBytes);
    if (keyBytes > kMaxSaveFileBytes)
      return failure("the keys take " + std::to_string(keyBytes) + limit);
    const std::string bytes = encodeFile(values);
    if (bytes.size() > kMaxSaveFileBytes)
      return failure("the file would take " + std::to_string(bytes.size()) + limit);
    const std::filesystem::path dir = path_.parent_path();
    if (int err = fs_.createDirectories(dir))
      return failure("creating folder " + dir.string(), err);

    // Only a sound file becomes the backup, so a damaged one never replaces a good backup.
    std::uint64_t size = 0;
    int err = fs_.fileSize(path_, size);
    if (err == 0 && size <= kMaxSaveFileBytes) {
      std::string current;
      err = fs_.readFile(path_, kMaxSaveFileBytes, current);
      if (err && err != EFBIG) return failure("reading " + path_.string() + " for the backup", err);
      std::string problem;
      if (!err && decodeFile(current, problem)) {
        if (auto done = replaceFile(fs_, backupPath(), current); !done.ok) return done;
      }
    } else if (err && err != ENOENT) {
      return failure("checking " + path_.string(), err);
    }

    if (auto done = replaceFile(fs_, path_, bytes); !done.ok) return done;
    if (int err = fs_.fsyncDirectory(dir))
      return failure("syncing folder " + (dir.empty() ? std::string(".") : dir.string()) +
                     " failed: " + errnoText(err) +
                     "; the new file is in place but may not survive a power cut");
    return {true, {}};
  } catch (const std::exception& e) {
    try {
      return failure(std::string("saving failed: ") + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return failure("save failed");
}

}  // namespace platform
