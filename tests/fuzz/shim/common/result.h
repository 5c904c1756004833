#pragma once
// Clang 14 (the compiler that brings libFuzzer on Debian 12) cannot compile libstdc++ 12's
// <expected>. The fuzz build puts this folder first on the include path, so the code under test
// compiles against this small stand-in of the same shape instead of src/common/result.h.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorendale {

struct FailText {
  std::string text;
};

inline FailText fail(std::string message) { return FailText{std::move(message)}; }

template <class T>
class Result {
 public:
  Result() : value_(std::in_place_index<0>) {}
  template <class U = T, class = std::enable_if_t<!std::is_same_v<std::decay_t<U>, FailText> &&
                                                  !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : value_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(FailText failure) : value_(std::in_place_index<1>, std::move(failure.text)) {}

  bool has_value() const { return value_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return std::get<0>(value_); }
  const T& operator*() const { return std::get<0>(value_); }
  T* operator->() { return &std::get<0>(value_); }
  const T* operator->() const { return &std::get<0>(value_); }
  const std::string& error() const { return std::get<1>(value_); }

 private:
  std::variant<T, std::string> value_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(FailText failure) : error_(std::move(failure.text)) {}
  bool has_value() const { return !error_; }
  explicit operator bool() const { return has_value(); }
  const std::string& error() const { return *error_; }

 private:
  std::optional<std::string> error_;
};

}  // namespace vorendale
