// Feeds arbitrary bytes to the zip reader as an archive: the central directory is read, every
// entry is checked, its name judged and its data decoded into a sink that only counts. What holds:
// a name judged safe stays under the extraction folder, and an entry never delivers more bytes than
// it declares (exactly as many when it decodes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "skills_registry/zip_extract.h"
#include "skills_registry/zip_reader.h"

using namespace vorendale;
using namespace vorendale::skills_registry::zip;

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// Whether `name`, joined to a folder, stays below it.
bool stays_under_folder(std::string_view name) {
  const std::filesystem::path folder = "/extract/here";
  const auto joined = (folder / std::filesystem::path(std::string(name))).lexically_normal();
  const auto relative = joined.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = ZipFile::from_memory(std::string_view(reinterpret_cast<const char*>(data), size));
  auto entries = read_central_directory(file);
  if (!entries) return 0;
  uint64_t total = 0;
  for (const auto& entry : *entries) {
    if (is_safe_entry_name(entry.name))
      require(stays_under_folder(entry.name), "a safe name stays under the folder");
    if (!check_entry(entry)) continue;
    uint64_t delivered = 0;
    auto read = read_entry(file, entry, [&](std::string_view bytes) -> Result<void> {
      delivered += bytes.size();
      require(delivered <= entry.uncompressed_size, "an entry delivers no more than it declares");
      total += bytes.size();
      if (total > (64u << 20)) return fail("fuzz output cap");
      return {};
    });
    if (read) require(delivered == entry.uncompressed_size, "a decoded entry delivers what it declares");
  }
  return 0;
}
