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
// A save writes the new bytes to `<name>.XXXXXXXX.tmp` and syncs it. If the current `<name>` is
// undamaged it becomes the backup as it stands: a hard link `<name>.bak.XXXXXXXX.tmp` to it is
// renamed over `<name>.bak`, which costs no sync, since that file's bytes were synced when it was
// saved. Then the temporary file is renamed over `<name>` and the folder is synced: two syncs a
// save. Renames replace atomically, so at every instant `<name>` is a whole old or a whole new
// file, and
// `<name>.bak` a whole undamaged one. Until the folder sync either name may still show its previous
// file after a power cut, which is fine: each of those is undamaged too. Where the file system has
// no hard links the backup is a synced copy instead, renamed over `<name>.bak`: one sync more. A
// folder this save had to create is not synced into its parent: losing it is losing the first
// save, which leaves the state from before it. Nothing writes a file in place, so the two names
// of one file never see a change made through the other.
//
// A load that finds `<name>` damaged (or unreadable, or over the size limit, which it then does
// not read) renames it to `<name>.damaged-N`, N the first number not taken, and loads
// `<name>.bak` instead; a damaged backup goes aside the same way. Nothing is ever deleted, so a
// player's progress can still be dug out of a copy by hand. A missing `<name>` with an undamaged
// backup loads the backup: that is what a crash right after such a recovery leaves.

#include "platform/save_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/errno_text.h"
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
  enum class State {
    Missing,
    Sound,
    Damaged,     // its content is bad: kept aside and replaced
    Untouchable  // not a regular file, or reading it keeps failing: left exactly as it is
  } state;
  StoredValues values;
  std::string problem;
};

// A failed read is tried this many times in all before the file counts as unreadable: a passing
// error (a busy network folder, a flaky disk) must not look like damage.
constexpr int kReadAttempts = 3;
constexpr auto kReadRetryPause = std::chrono::milliseconds(20);

ReadOutcome readSaveFile(FileSystem& fs, const std::filesystem::path& file) {
  using State = ReadOutcome::State;
  std::string bytes;
  FileRead read;
  for (int attempt = 1;; ++attempt) {
    FileInfo info;
    int err = fs.fileInfo(file, info);
    if (err == ENOENT) return {State::Missing, {}, {}};
    if (err) {
      read = {FileRead::Status::Failed, err};
    } else if (!info.regular) {
      read = {FileRead::Status::NotRegular, 0};
    } else if (info.size > kMaxSaveFileBytes) {
      // Refused unread: reading it would take a while and prove nothing.
      read = {FileRead::Status::TooLarge, 0};
    } else {
      read = fs.readFile(file, kMaxSaveFileBytes, bytes);
    }
    if (read.status != FileRead::Status::Failed || attempt == kReadAttempts) break;
    std::this_thread::sleep_for(kReadRetryPause);
  }
  switch (read.status) {
    case FileRead::Status::Ok:
      break;
    case FileRead::Status::Missing:
      return {State::Missing, {}, {}};
    case FileRead::Status::TooLarge:
      return {State::Damaged, {}, describe(read, kMaxSaveFileBytes)};
    case FileRead::Status::NotRegular:
    case FileRead::Status::Failed:
      return {State::Untouchable, {}, describe(read, kMaxSaveFileBytes)};
  }
  ReadOutcome outcome{State::Sound, {}, {}};
  if (auto values = decodeFile(bytes, outcome.problem)) {
    outcome.values = std::move(*values);
  } else {
    outcome.state = State::Damaged;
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

// Eight hex digits, fresh from the kernel each time: a generator kept in memory would repeat its
// names in every process forked from one that had used it.
std::string randomHex() {
  std::uint32_t n = std::random_device{}();
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, n >>= 4) out[i] = kHexDigits[n & 0xF];
  return out;
}

// A file being written under a temporary name, removed unless it was renamed into place, and
// closed whichever way the save leaves.
class TempFile {
 public:
  static constexpr int kTempNameAttempts = 16;

  explicit TempFile(FileSystem& fs) : fs_(fs) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) fs_.close(fd_);
    if (created_ && !committed_) fs_.remove(path_);
  }

  // Creates a file of a name nothing has, beside `target`: a name taken by anything (a planted
  // symlink, another program's file) is passed over, never opened.
  int create(const std::filesystem::path& target) {
    int err = EEXIST;
    for (int attempt = 0; attempt < kTempNameAttempts && err == EEXIST; ++attempt) {
      path_ = withSuffix(target, "." + randomHex() + ".tmp");
      err = fs_.createNew(path_, fd_);
    }
    if (err) {
      fd_ = -1;
    } else {
      created_ = true;
    }
    return err;
  }
  // Gives the file at `existing` a second name of the same kind beside `target`; one try, EEXIST
  // when the name drawn is taken.
  int createLink(const std::filesystem::path& existing, const std::filesystem::path& target) {
    path_ = withSuffix(target, "." + randomHex() + ".tmp");
    int err = fs_.link(existing, path_);
    if (!err) created_ = true;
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

// Writes `bytes` to a new temporary file beside `target` and syncs and closes it, ready to be
// renamed into place.
SaveResult writeSynced(FileSystem& fs, TempFile& temp, const std::filesystem::path& target,
                       std::string_view bytes) {
  if (int err = temp.create(target))
    return failure("creating a temporary file beside " + target.string(), err);
  const std::string name = temp.path().string();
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
  return {true, {}};
}

SaveResult renameInto(FileSystem& fs, TempFile& temp, const std::filesystem::path& target) {
  if (int err = fs.rename(temp.path(), target))
    return failure("renaming " + temp.path().string() + " to " + target.string(), err);
  temp.committed();
  return {true, {}};
}

// Puts `bytes` in `target` through a synced temporary file and a rename; the folder is not synced.
SaveResult replaceFile(FileSystem& fs, const std::filesystem::path& target,
                       std::string_view bytes) {
  TempFile temp(fs);
  if (auto done = writeSynced(fs, temp, target, bytes); !done.ok) return done;
  return renameInto(fs, temp, target);
}

// Makes the undamaged file at `current` (whose bytes are `bytes`) the backup at `backup`: by a
// second name renamed into place, or by a synced copy when the link is refused (a file system
// without hard links, one across devices through a symlink, a passing error): the copy is the
// slower way to the same backup.
SaveResult keepAsBackup(FileSystem& fs, const std::filesystem::path& current,
                        const std::filesystem::path& backup, std::string_view bytes) {
  TempFile link(fs);
  int err = EEXIST;
  for (int attempt = 0; attempt < TempFile::kTempNameAttempts && err == EEXIST; ++attempt)
    err = link.createLink(current, backup);
  if (err) return replaceFile(fs, backup, bytes);
  return renameInto(fs, link, backup);
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path path) : SaveFile(std::move(path), realFileSystem()) {}

SaveFile::SaveFile(std::filesystem::path path, FileSystem& fs) : path_(std::move(path)), fs_(fs) {}

std::filesystem::path SaveFile::backupPath() const {
  return withSuffix(path_, ".bak");
}

std::filesystem::path SaveFile::lockPath() const {
  return withSuffix(path_, ".lock");
}

namespace {

// Whether `name` is one that replaceFile() gives a temporary file beside `target`.
bool isTempNameOf(const std::string& name, const std::string& target) {
  constexpr std::size_t kRandom = 8;
  const std::string tail = ".tmp";
  if (name.size() != target.size() + 1 + kRandom + tail.size()) return false;
  if (name.compare(0, target.size(), target) != 0 || name[target.size()] != '.') return false;
  if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  for (std::size_t i = target.size() + 1; i < target.size() + 1 + kRandom; ++i)
    if (std::string_view(kHexDigits).find(name[i]) == std::string_view::npos) return false;
  return true;
}

}  // namespace

void SaveFile::removeStaleTempFiles() {
  // Only the holder of the lock saves, so a temporary file seen now was left by a game that died
  // mid-save; the names are random, so nothing else would ever reuse it. A save through a symlink
  // leaves its temporary file beside the link's target.
  auto clear = [&](const std::filesystem::path& file, const std::string& backupName) {
    const std::string mainName = file.filename().string();
    std::error_code ec;
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (isTempNameOf(name, mainName) || (!backupName.empty() && isTempNameOf(name, backupName)))
        fs_.remove(it->path());
    }
  };
  clear(path_, backupPath().filename().string());
  std::filesystem::path target;
  if (fs_.resolveLinks(path_, target) == 0 && target != path_) clear(target, {});
}

LockResult SaveFile::lock() {
  LockResult result;
  try {
    lock_ = SaveLock::take(lockPath(), result.outcome, result.message);
    if (result.outcome == SaveLock::Outcome::Taken) removeStaleTempFiles();
    if (result.outcome == SaveLock::Outcome::HeldElsewhere)
      result.message = "Quillmaze is already running with the save file " + path_.string() + " (" +
                       result.message + ")";
  } catch (const std::exception& e) {
    result = {SaveLock::Outcome::Unavailable, std::string("cannot lock the save: ") + e.what()};
  }
  return result;
}

LoadResult SaveFile::load() {
  using Kind = LoadResult::Kind;
  using State = ReadOutcome::State;
  try {
    const std::string name = path_.string();
    const std::filesystem::path backup = backupPath();
    ReadOutcome main = readSaveFile(fs_, path_);
    if (main.state == State::Sound) return {Kind::Loaded, std::move(main.values), {}, {}};

    // Saving would replace what could not be read, so the run keeps its progress in memory.
    const std::string untouched =
        "; playing on without saving, leaving " + name + " and " + backup.string() + " as they are";
    if (main.state == State::Untouchable) {
      ReadOutcome old = readSaveFile(fs_, backup);
      std::string what = "Save file " + name + " " + main.problem;
      std::string reason = "the save file " + name + " " + main.problem;
      if (old.state == State::Sound)
        return {Kind::Untouched, std::move(old.values), what + "; loaded the backup" + untouched,
                reason};
      return {Kind::Untouched, {}, what + "; starting with fresh progress" + untouched, reason};
    }

    std::string what = "Save file " + name;
    if (main.state == State::Missing) {
      what += " is missing";
    } else {
      what += " " + main.problem + "; " + moveAside(fs_, path_);
    }
    ReadOutcome old = readSaveFile(fs_, backup);
    switch (old.state) {
      case State::Sound:
        return {Kind::Recovered,
                std::move(old.values),
                what + "; loaded the backup " + backup.string(),
                {}};
      case State::Missing:
        if (main.state == State::Missing)
          return {Kind::Fresh, {}, "No save file at " + name + ": first run", {}};
        return {Kind::Reset, {}, what + "; no backup, starting with fresh progress", {}};
      case State::Untouchable:
        return {Kind::Untouched,
                {},
                what + "; its backup " + backup.string() + " " + old.problem +
                    "; starting with fresh progress" + untouched,
                "the backup " + backup.string() + " " + old.problem};
      case State::Damaged:
        break;
    }
    return {Kind::Reset,
            {},
            what + "; its backup " + backup.string() + " " + old.problem + ", " +
                moveAside(fs_, backup) + "; starting with fresh progress",
            {}};
  } catch (const std::exception& e) {
    try {
      return {Kind::Untouched,
              {},
              "Could not load " + path_.string() + " (" + e.what() +
                  "); playing on with fresh progress, without saving",
              std::string("loading it failed (") + e.what() + ")"};
    } catch (...) {
    }
  } catch (...) {
  }
  return {Kind::Untouched, {}, "load failed", "loading it failed"};
}

SaveResult SaveFile::save(const StoredValues& values) {
  try {
    if (lock_ && !lock_->heldAt(lockPath())) {
      SaveLock::Outcome outcome;
      std::string why;
      auto again = SaveLock::take(lockPath(), outcome, why);
      if (outcome != SaveLock::Outcome::Taken) {
        SaveResult lost = failure("the lock file " + lockPath().string() +
                                  " was moved or deleted while the game ran, and " + why);
        lost.lockLost = true;
        return lost;
      }
      lock_ = std::move(again);
    }
    // Keys alone over the limit are refused before encoding them, which would take a while.
    std::uint64_t keyBytes = 0;
    for (const auto& entry : values) keyBytes += entry.first.size();
    const std::string limit = " bytes, over the limit of " + std::to_string(kMaxSaveFileBytes);
    if (keyBytes > kMaxSaveFileBytes)
      return failure("the keys take " + std::to_string(keyBytes) + limit);
    const std::string bytes = encodeFile(values);
    if (bytes.size() > kMaxSaveFileBytes)
      return failure("the file would take " + std::to_string(bytes.size()) + limit);
    if (int err = fs_.createDirectories(path_.parent_path()))
      return failure("creating folder " + path_.parent_path().string(), err);
    // A save that is a symlink (into a synced folder, say) stays one: the new file replaces the
    // link's target, written beside it, as editors do. The backup and the lock keep the save's
    // own name.
    std::filesystem::path file;
    if (int err = fs_.resolveLinks(path_, file))
      return failure("following the symlink " + path_.string(), err);
    const std::filesystem::path dir = file.parent_path();

    // Renaming over a folder, a device or a FIFO would put our file in its place: such a backup
    // is left alone, and the save goes on without one.
    FileInfo backupInfo;
    int err = fs_.fileInfo(backupPath(), backupInfo);
    if (err && err != ENOENT) return failure("checking " + backupPath().string(), err);
    const bool backupExists = err == 0;
    const bool backupReplaceable = !backupExists || backupInfo.regular;

    // Only an undamaged file becomes the backup, so a damaged one never replaces a good backup.
    FileInfo info;
    err = fs_.fileInfo(file, info);
    std::string current;
    bool keepCurrent = false;
    if (err == 0 && !info.regular)
      return failure(file.string() + " is not a regular file; not replacing it");
    if (err == 0 && info.size <= kMaxSaveFileBytes) {
      FileRead read = fs_.readFile(file, kMaxSaveFileBytes, current);
      if (read.status == FileRead::Status::NotRegular)
        return failure(file.string() + " is not a regular file; not replacing it");
      if (read.status == FileRead::Status::Failed)
        return failure("reading " + file.string() + " for the backup", read.error);
      std::string problem;
      // A save that failed after making the backup left both names on one file: it is the
      // backup already.
      const bool alreadyBackup = backupExists && backupInfo.sameFileAs(info);
      keepCurrent = backupReplaceable && !alreadyBackup && read.status == FileRead::Status::Ok &&
                    decodeFile(current, problem);
    } else if (err && err != ENOENT) {
      return failure("checking " + file.string(), err);
    }

    // The new bytes are synced before any name changes, so whichever renames a power cut keeps,
    // each name leads to a whole file.
    TempFile next(fs_);
    if (auto done = writeSynced(fs_, next, file, bytes); !done.ok) return done;
    if (keepCurrent) {
      if (auto done = keepAsBackup(fs_, file, backupPath(), current); !done.ok) return done;
    }
    if (auto done = renameInto(fs_, next, file); !done.ok) return done;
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
