// Feeds arbitrary bytes to the zip reader as an archive: the central directory is read, every
// entry is checked, its name judged and its data decoded into a sink that only counts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skills_registry/zip_extract.h"
#include "skills_registry/zip_reader.h"

using namespace vorendale;
using namespace vorendale::skills_registry::zip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = ZipFile::from_memory(std::string_view(reinterpret_cast<const char*>(data), size));
  auto entries = read_central_directory(file);
  if (!entries) return 0;
  uint64_t total = 0;
  for (const auto& entry : *entries) {
    (void)is_safe_entry_name(entry.name);
    if (!check_entry(entry)) continue;
    (void)read_entry(file, entry, [&](std::string_view bytes) -> Result<void> {
      total += bytes.size();
      if (total > (64u << 20)) return fail("fuzz output cap");
      return {};
    });
  }
  return 0;
}
