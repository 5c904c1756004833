#pragma once
// Appending single values to JSON text written by hand, for results too large to build as a tree
// first (the SQL store's rows). Each value is written exactly as json::dump_compact writes it:
// UTF-8 unescaped except for the quotation mark, the backslash and control characters; ill-formed
// UTF-8 replaced with U+FFFD.
#include <string>
#include <string_view>

namespace vorendale::json {

void append_string(std::string& out, std::string_view text);
void append_number(std::string& out, double value);  // not finite: null

}  // namespace vorendale::json
