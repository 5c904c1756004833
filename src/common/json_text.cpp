/*
 * Appends single values to a caller's buffer. Well-formed strings are escaped here in one pass
 * that copies plain stretches in bulk, while ill-formed strings and numbers go through
 * dump_compact, so they match the tree writer's output by construction.
 */
#include "common/json_text.h"

#include "common/json.h"
#include "common/unicode.h"

namespace vorendale::json {

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (!unicode::is_valid_utf8(text)) {
    // Ill-formed UTF-8 is rare: the tree writer's own replacement rules decide.
    out += dump_compact(Json(std::string(text)));
    return;
  }
  out.push_back('"');
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  const auto flush = [&](std::size_t end) { out.append(text.data() + plain, end - plain); };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up belong to multi-byte characters already checked above, so they stay in
    // the plain run.
    if (c >= 0x80 || (c >= 0x20 && c != '"' && c != '\\')) {
      ++i;
      continue;
    }
    flush(i);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    plain = ++i;
  }
  flush(text.size());
  out.push_back('"');
}

void append_number(std::string& out, double value) { out += dump_compact(Json(value)); }

}  // namespace vorendale::json
