#pragma once
// The clock the migration reads: the system clock in the program, a fixed one in tests.
#include <functional>

#include "common/time.h"

namespace vorendale::user_data_compat {

using Clock = std::function<time::Instant()>;

inline Clock system_clock() {
  return [] { return time::now(); };
}

}  // namespace vorendale::user_data_compat
