/*
 * Describes a JSON value by its kind, quoting scalars with their value and naming containers by
 * kind alone.
 */
#include "skills_registry/record_fields.h"

#include <fmt/format.h>

namespace vorendale::skills_registry::record_fields {

std::string kind_name(const json::Value& value) {
  // The visitor needs an overload for each alternative the value can hold. Signed and unsigned
  // numbers both read as "integer", so 7 gives "integer `7`" either way, and strings are quoted
  // without escaping.
  struct Visitor {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return fmt::format("boolean `{}`", b); }
    std::string operator()(std::int64_t n) const { return fmt::format("integer `{}`", n); }
    std::string operator()(std::uint64_t n) const { return fmt::format("integer `{}`", n); }
    std::string operator()(double d) const { return fmt::format("floating point `{}`", d); }
    std::string operator()(const std::string& s) const { return fmt::format("string \"{}\"", s); }
    std::string operator()(const json::Array&) const { return "sequence"; }
    std::string operator()(const json::Object&) const { return "map"; }
  };
  return std::visit(Visitor{}, value.data);
}

}  // namespace vorendale::skills_registry::record_fields
