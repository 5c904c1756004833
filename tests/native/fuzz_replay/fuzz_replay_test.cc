// Replays every committed fuzz input through its target: the seed corpora (tests/fuzz/corpus/<target>)
// and the inputs that once broke a property or crashed (tests/fuzz/crashes/<target>). A target aborts
// with "property broken: ..." on standard error when one fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

extern "C" int zip_reader_one_input(const uint8_t* data, size_t size);
extern "C" int json_records_one_input(const uint8_t* data, size_t size);
extern "C" int front_matter_one_input(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

TEST(FuzzReplay, EveryCommittedInputKeepsItsTargetsProperties) {
  struct Target {
    const char* name;
    int (*one_input)(const uint8_t*, size_t);
  };
  const Target targets[] = {{"zip_reader", zip_reader_one_input},
                            {"json_records", json_records_one_input},
                            {"front_matter", front_matter_one_input}};
  const fs::path fuzz = vorendale::testing::source_dir() / "tests/fuzz";
  for (const auto& target : targets) {
    std::vector<fs::path> inputs;
    for (const char* folder : {"corpus", "crashes"}) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(fuzz / folder / target.name, ec))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    EXPECT_FALSE(inputs.empty()) << target.name;
    for (const auto& input : inputs) {
      SCOPED_TRACE(input.lexically_relative(fuzz).string());
      const std::string bytes = vorendale::testing::read_text(input);
      EXPECT_EQ(target.one_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
  }
}

}  // namespace
