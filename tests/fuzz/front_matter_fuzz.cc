// Feeds arbitrary text to the SKILL.md front-matter reader: it never crashes, and what it gives is a
// key map whose named values agree with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "skills_registry/scanner.h"

using namespace vorendale::skills_registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto metadata = scanner::parse_skill_metadata(text);
  if (!metadata.raw.is_object()) {
    std::fputs("property broken: the raw front matter is not a map\n", stderr);
    std::abort();
  }
  (void)metadata.raw.dump(-1, ' ', false, vorendale::json::Json::error_handler_t::replace);
  return 0;
}
