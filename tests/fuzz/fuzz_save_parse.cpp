// Any bytes as the save file (and, from the same input, as its backup): load() never crashes,
// and what it reports matches what it did with the files.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/memory_file_system.h"
#include "platform/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The input's first half, cut at a NUL if it holds one, also stands as the backup.
  const auto cut = bytes.find('\0');
  const std::string backup = bytes.substr(0, cut == std::string::npos ? size / 2 : cut);

  savetest::MemoryFileSystem fs;
  fs.files["save"] = std::make_shared<std::string>(bytes);
  fs.files["save.bak"] = std::make_shared<std::string>(backup);
  platform::SaveFile file("save", fs);
  auto loaded = file.load();
  using Kind = platform::LoadResult::Kind;
  // A sound file stays where it is; a damaged one is kept aside, never lost.
  if (loaded.kind == Kind::Loaded && !fs.exists("save")) std::abort();
  if (loaded.kind != Kind::Loaded && !fs.exists("save.damaged-1")) std::abort();
  if (loaded.kind == Kind::Untouched) std::abort();  // nothing here fails to read

  // Whatever loaded saves and loads back the same.
  if (!file.save(loaded.values).ok) std::abort();
  if (platform::SaveFile("save", fs).load().values != loaded.values) std::abort();
  return 0;
}
