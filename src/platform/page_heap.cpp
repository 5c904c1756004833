/*
 * Puts the heap floor into the environment web processes inherit.
 */
#include "platform/page_heap.h"

#include <cstdlib>

namespace vorendale::platform {

void set_page_heap_floor() { setenv(kPageHeapVariable, kPageHeapFloor, /*overwrite=*/0); }

}  // namespace vorendale::platform
