// Coverage for libFuzzer from g++. The code under test is built with -fsanitize-coverage=trace-pc,
// so every basic block calls __sanitizer_cov_trace_pc: here each block's address is hashed into a
// table of 8-bit counters that libFuzzer reads as inline counters. trace-cmp's integer hooks are
// libFuzzer's own; g++ also reports floating-point comparisons, which libFuzzer does not take, so
// those hooks do nothing. This file itself is built without coverage.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);

namespace {

constexpr std::size_t kCounters = 1 << 16;
uint8_t counters[kCounters];

__attribute__((constructor)) void register_counters() {
  __sanitizer_cov_8bit_counters_init(counters, counters + kCounters);
}

}  // namespace

extern "C" {

void __sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  ++counters[(pc ^ (pc >> 16)) & (kCounters - 1)];
}

void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

}  // extern "C"
