// Any stored values, keys of any bytes: saved, they load back exactly, and the backup is the
// previous save.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "platform/memory_file_system.h"
#include "platform/save_file.h"

namespace {

platform::StoredValues valuesFrom(FuzzedDataProvider& in) {
  platform::StoredValues values;
  const auto count = in.ConsumeIntegralInRange<int>(0, 64);
  for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    auto key = in.ConsumeRandomLengthString(64);
    values[key] = in.ConsumeIntegral<std::int32_t>();
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto first = valuesFrom(in);
  const auto second = valuesFrom(in);
  savetest::MemoryFileSystem fs;
  platform::SaveFile file("save", fs);
  if (!file.save(first).ok || !file.save(second).ok) std::abort();
  auto loaded = platform::SaveFile("save", fs).load();
  if (loaded.kind != platform::LoadResult::Kind::Loaded || loaded.values != second) std::abort();
  auto backup = platform::SaveFile("save.bak", fs).load();
  if (backup.kind != platform::LoadResult::Kind::Loaded || backup.values != first) std::abort();
  // No temporary file is left behind.
  if (fs.files.size() != 2) std::abort();
  return 0;
}
