/*
 * Checks that the page heap variable is filled in when unset and left alone when it already has a
 * value.
 */
#include "platform/page_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace vorendale::platform {
namespace {

using testing::ScopedEnv;

std::string page_heap_variable() {
  const char* value = std::getenv(kPageHeapVariable);
  // A null pointer must not become a std::string, so unset gets its own text.
  return value != nullptr ? value : "(unset)";
}

TEST(PageHeap, SetsTheFloorForTheWebProcessUnlessTheUserChoseOne) {
  {
    ScopedEnv env({{kPageHeapVariable, std::nullopt}});
    set_page_heap_floor();
    // 67108864 is 64 * 1024 * 1024.
    EXPECT_EQ(page_heap_variable(), "67108864");
  }
  {
    ScopedEnv env({{kPageHeapVariable, "134217728"}});
    set_page_heap_floor();
    EXPECT_EQ(page_heap_variable(), "134217728");
  }
}

}  // namespace
}  // namespace vorendale::platform
