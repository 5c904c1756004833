// Feeds arbitrary text to the strict JSON reader and to the records read from state files. The first
// byte picks the reader; the rest is the text. What is accepted never nests deeper than the limit,
// and what a writer writes reads back as the same value.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/json.h"
#include "common/record.h"
#include "skills_registry/private_config.h"
#include "skills_registry/types.h"
#include "user_data_compat/state.h"

using namespace vorendale;

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

std::size_t depth(const json::Value& value) {
  std::size_t deepest = 0;
  if (const auto* items = value.array())
    for (const auto& item : *items) deepest = std::max(deepest, depth(item));
  else if (const auto* members = value.object())
    for (const auto& member : *members) deepest = std::max(deepest, depth(member.second));
  else
    return 0;
  return deepest + 1;
}

// Free-form values: both written forms read back as the same value.
void free_form(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return;
  require(depth(*value) <= static_cast<std::size_t>(json::kMaxDepth), "nesting limit");
  const json::Json tree = json::to_json(*value);
  for (const std::string& written : {json::dump_pretty(tree), json::dump_compact(tree)}) {
    auto again = json::parse(written);
    require(again.has_value(), "written free-form JSON reads again");
    require(json::to_json(*again) == tree, "free-form JSON reads back equal");
  }
}

// A record: read, written in its object form, read again, equal; written again, the same text.
template <class R>
void round_trip(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return;
  auto read = record::read<R>(*value);
  if (!read) return;
  const std::string written = json::dump_pretty(record::write(*read));
  auto reparsed = json::parse(written);
  require(reparsed.has_value(), "a written record parses");
  auto again = record::read<R>(*reparsed);
  require(again.has_value(), "a written record reads again");
  if constexpr (std::equality_comparable<R>) require(*again == *read, "a record reads back equal");
  require(json::dump_pretty(record::write(*again)) == written, "a record writes the same text twice");
}

// A record that is only ever read.
template <class R>
void read_only(std::string_view text) {
  auto value = json::parse(text);
  if (value) (void)record::read<R>(*value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      free_form(text);
      break;
    case 1:
      round_trip<skills_registry::SkillRegistry>(text);
      break;
    case 2:
      round_trip<user_data_compat::MigrationState>(text);
      break;
    case 3:
      round_trip<skills_registry::SkillsManifest>(text);
      break;
    case 4:
      read_only<skills_registry::private_config::FormDefinition>(text);
      break;
  }
  return 0;
}
