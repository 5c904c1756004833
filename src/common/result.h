#pragma once
// The one error form of the native side: a value, or the message text the caller shows unchanged.
#include <expected>
#include <string>

namespace vorendale {

template <class T>
using Result = std::expected<T, std::string>;

// Builds the failed form of any Result: `return fail("Failed to read {}", path)` reads as prose.
inline std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

}  // namespace vorendale
