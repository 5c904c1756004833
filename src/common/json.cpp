/*
 * Reads JSON text into a tree of values that remember where they ended, then checks and converts
 * that tree. parse runs a one-pass reader over the text and stops at the first error. From the
 * resulting tree, to_json and to_ordered_json build library values without positions, while
 * RecordReader picks out declared fields and the read_ functions check one value's type and range.
 * Their errors reuse the stored positions, so a wrong type is reported like a syntax error, with
 * line and column. The dump functions turn library values back into text.
 */
#include "common/json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace vorendale::json {

namespace {

// A strict recursive-descent reader (RFC 8259): positions are 1-based lines and byte columns.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<Value> parse_document() {
    skip_ws();
    Value value;
    if (auto ok = parse_value(value, 0); !ok) return fail(std::move(ok.error()));
    skip_ws();
    // For `1 2` the value ends at column 1 and the leftover `2` is reported at column 3.
    if (pos_ < text_.size()) return fail(error_here("trailing characters"));
    return value;
  }

 private:
  // A view, not a copy: the text must stay alive while the parser runs. Strings in the finished
  // tree own their bytes.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 0;  // column of the last consumed byte

  bool at_end() const { return pos_ >= text_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }

  // The one place that moves pos_, so line and column cannot drift from it. It reads text_[pos_]
  // unchecked: callers must have ruled out the end of the text.
  void advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      column_ = 0;
    } else {
      ++column_;
    }
    ++pos_;
  }

  // An error at the byte about to be read (consumed for the position's sake), or at the end.
  std::string error_here(std::string_view message) {
    // A line feed is not consumed here, since advance() would move the report to column 0 of the
    // next line. It is given the column after the last byte of its own line instead.
    if (!at_end() && text_[pos_] == '\n')
      return fmt::format("{} at line {} column {}", message, line_, column_ + 1);
    if (!at_end()) advance();
    return fmt::format("{} at line {} column {}", message, line_, column_);
  }
  // Consumes nothing, so the position is that of the last byte read. Besides the end of the text,
  // it serves errors found only after the bytes in question were consumed, such as a number out of
  // range.
  std::string error_eof(std::string_view message) {
    return fmt::format("{} at line {} column {}", message, line_, column_);
  }

  void skip_ws() {
    while (!at_end()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      advance();
    }
  }

  // Called right after a value's last byte, before any whitespace is skipped, so the position is
  // the value's end. In `[10, 20]` the first item gets column 3 and the array column 8.
  void mark(Value& value) {
    value.line = line_;
    value.column = column_;
  }

  // Checks byte by byte, so `nulx` fails at the `x`, in column 4, and `nul` as an unexpected end.
  // What follows the word is left to the caller: in `nullx` the `x` is a trailing character.
  Result<void> expect_literal(std::string_view word) {
    for (char c : word) {
      if (at_end()) return fail(error_eof("EOF while parsing a value"));
      if (text_[pos_] != c) return fail(error_here("expected ident"));
      advance();
    }
    return {};
  }

  // Expects whitespace to be skipped already and picks the reader from the first byte. `depth`
  // counts the containers around this value. Arrays, objects and numbers record their own position
  // and return directly; the other kinds share the mark at the end.
  Result<void> parse_value(Value& out, int depth) {
    if (at_end()) return fail(error_eof("EOF while parsing a value"));
    switch (text_[pos_]) {
      case 'n':
        if (auto ok = expect_literal("null"); !ok) return ok;
        out.data = nullptr;
        break;
      case 't':
        if (auto ok = expect_literal("true"); !ok) return ok;
        out.data = true;
        break;
      case 'f':
        if (auto ok = expect_literal("false"); !ok) return ok;
        out.data = false;
        break;
      case '"': {
        std::string s;
        if (auto ok = parse_string(s); !ok) return ok;
        out.data = std::move(s);
        break;
      }
      case '[':
        return parse_array(out, depth + 1);
      case '{':
        return parse_object(out, depth + 1);
      default:
        if (text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9')) return parse_number(out);
        return fail(error_here("expected value"));
    }
    mark(out);
    return {};
  }

  Result<void> parse_array(Value& out, int depth) {
    // The outermost container has depth 1, so kMaxDepth nested containers are accepted and one
    // more is refused. This bounds the recursion, and with it the stack that hostile or broken
    // input can use up.
    if (depth > kMaxDepth) return fail(error_here("recursion limit exceeded"));
    advance();  // '['
    Array items;
    skip_ws();
    if (at_end()) return fail(error_eof("EOF while parsing a list"));
    if (text_[pos_] == ']') {
      advance();
      out.data = std::move(items);
      mark(out);
      return {};
    }
    while (true) {
      Value item;
      if (auto ok = parse_value(item, depth); !ok) return ok;
      items.push_back(std::move(item));
      skip_ws();
      if (at_end()) return fail(error_eof("EOF while parsing a list"));
      if (text_[pos_] == ',') {
        advance();
        skip_ws();
        // Has to be caught before the loop goes round, where parse_value would report the bracket
        // as "expected value". At the end of the text the check is skipped and parse_value reports
        // it.
        if (!at_end() && text_[pos_] == ']') return fail(error_here("trailing comma"));
        continue;
      }
      if (text_[pos_] == ']') {
        advance();
        break;
      }
      return fail(error_here("expected `,` or `]`"));
    }
    out.data = std::move(items);
    mark(out);
    return {};
  }

  Result<void> parse_object(Value& out, int depth) {
    if (depth > kMaxDepth) return fail(error_here("recursion limit exceeded"));
    advance();  // '{'
    Object members;
    skip_ws();
    if (at_end()) return fail(error_eof("EOF while parsing an object"));
    if (text_[pos_] == '}') {
      advance();
      out.data = std::move(members);
      mark(out);
      return {};
    }
    while (true) {
      // Reached at the start and again after a comma. Unlike the array loop, this one looks at the
      // next byte itself before calling a reader, so it needs its own end check.
      if (at_end()) return fail(error_eof("EOF while parsing an object"));
      if (text_[pos_] != '"') return fail(error_here("key must be a string"));
      std::string key;
      if (auto ok = parse_string(key); !ok) return ok;
      skip_ws();
      if (at_end()) return fail(error_eof("EOF while parsing an object"));
      if (text_[pos_] != ':') return fail(error_here("expected `:`"));
      advance();
      skip_ws();
      Value value;
      if (auto ok = parse_value(value, depth); !ok) return ok;
      // Repeated keys are all kept, in the order of the text. Whoever uses the tree decides about
      // them: RecordReader refuses a repeated declared field, while convert lets the last one win.
      members.emplace_back(std::move(key), std::move(value));
      skip_ws();
      if (at_end()) return fail(error_eof("EOF while parsing an object"));
      if (text_[pos_] == ',') {
        advance();
        skip_ws();
        if (!at_end() && text_[pos_] == '}') return fail(error_here("trailing comma"));
        continue;
      }
      if (text_[pos_] == '}') {
        advance();
        break;
      }
      return fail(error_here("expected `,` or `}`"));
    }
    out.data = std::move(members);
    mark(out);
    return {};
  }

  // Encodes one code point in one to four bytes: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
  // It checks nothing itself; parse_string passes no surrogates, and a joined pair cannot exceed
  // U+10FFFF.
  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits of either case, starting after the `u`, and leaves pos_ behind
  // the last one. `00e9` builds up as 0, 0, 14 and 14 * 16 + 9 = 233.
  Result<std::uint32_t> parse_hex4() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail(error_eof("EOF while parsing a string"));
      const char c = text_[pos_];
      std::uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return fail(error_here("invalid escape"));
      }
      advance();
      value = value * 16 + digit;
    }
    return value;
  }

  // The length of the well-formed UTF-8 sequence starting at pos_, or 0.
  std::size_t utf8_sequence_length() const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
    const std::size_t left = text_.size() - pos_;
    const unsigned char b0 = byte(0);
    std::size_t n;
    // Limits for the second byte, narrowed below for four lead bytes. E0 and F0 need a higher
    // minimum to exclude overlong forms, ED a lower maximum to exclude surrogates, and F4 one to
    // stay within U+10FFFF. Later bytes take the full range.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 3;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the text would otherwise
    // be read past its end.
    if (left < n) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return n;
  }

  // Starts on the opening quote and appends the decoded text to `out` without clearing it, so
  // callers pass an empty string. Object keys and string values both come through here. After a
  // failure `out` may hold part of the text.
  Result<void> parse_string(std::string& out) {
    advance();  // opening quote
    while (true) {
      if (at_end()) return fail(error_eof("EOF while parsing a string"));
      const unsigned char c = peek();
      if (c == '"') {
        advance();
        return {};
      }
      if (c < 0x20)
        return fail(error_here("control character (\\u0000-\\u001F) found while parsing a string"));
      if (c == '\\') {
        advance();
        if (at_end()) return fail(error_eof("EOF while parsing a string"));
        const char e = text_[pos_];
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            advance();
            auto first = parse_hex4();
            if (!first) return fail(std::move(first.error()));
            std::uint32_t cp = *first;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(error_eof("lone leading surrogate in hex escape"));
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u')
                return fail(error_eof("unexpected end of hex escape"));
              advance();
              advance();
              auto second = parse_hex4();
              if (!second) return fail(std::move(second.error()));
              if (*second < 0xDC00 || *second > 0xDFFF)
                return fail(error_eof("lone leading surrogate in hex escape"));
              cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
            }
            append_utf8(out, cp);
            continue;  // the hex digits are consumed
          }
          default:
            return fail(error_here("invalid escape"));
        }
        advance();
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        advance();
        continue;
      }
      const std::size_t n = utf8_sequence_length();
      if (n == 0) return fail(error_here("invalid UTF-8 in string"));
      out.append(text_.substr(pos_, n));
      // Goes byte by byte because columns count bytes: a two-byte character moves the column by
      // two.
      for (std::size_t i = 0; i < n; ++i) advance();
    }
  }

  // First walks the number by the JSON grammar, then converts the bytes it covered. The walk is
  // needed because from_chars alone is more lenient, for instance about leading zeros.
  Result<void> parse_number(Value& out) {
    const std::size_t start = pos_;
    bool negative = false;
    bool integral = true;
    if (text_[pos_] == '-') {
      negative = true;
      advance();
    }
    if (at_end()) return fail(error_eof("EOF while parsing a value"));
    if (text_[pos_] == '0') {
      advance();
      // A leading zero must stand alone: `0` and `0.5` pass, `01` fails at its second digit.
      if (!at_end() && text_[pos_] >= '0' && text_[pos_] <= '9') return fail(error_here("invalid number"));
    } else if (text_[pos_] >= '1' && text_[pos_] <= '9') {
      while (!at_end() && text_[pos_] >= '0' && text_[pos_] <= '9') advance();
    } else {
      return fail(error_here("invalid number"));
    }
    if (!at_end() && text_[pos_] == '.') {
      integral = false;
      advance();
      if (at_end()) return fail(error_eof("EOF while parsing a value"));
      if (!(text_[pos_] >= '0' && text_[pos_] <= '9')) return fail(error_here("invalid number"));
      while (!at_end() && text_[pos_] >= '0' && text_[pos_] <= '9') advance();
    }
    if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integral = false;
      advance();
      if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) advance();
      if (at_end()) return fail(error_eof("EOF while parsing a value"));
      if (!(text_[pos_] >= '0' && text_[pos_] <= '9')) return fail(error_here("invalid number"));
      while (!at_end() && text_[pos_] >= '0' && text_[pos_] <= '9') advance();
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // The sign of the text picks the stored type: `5` is kept as unsigned and `-5` as signed, so
    // code that reads integers must handle both. 18446744073709551615 still fits; one more does
    // not and continues below as a double.
    if (integral) {
      if (negative) {
        std::int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out.data = v;
          mark(out);
          return {};
        }
      } else {
        std::uint64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out.data = v;
          mark(out);
          return {};
        }
      }
      // Integers beyond 64 bits fall back to a double, as serde_json does.
    }
    double d = 0;
    const auto result = std::from_chars(first, last, d);
    if (result.ec != std::errc() || !std::isfinite(d)) {
      if (result.ec == std::errc::result_out_of_range && !integral) {
        // Underflow reads as zero; overflow is refused.
        bool huge = false;
        const auto epos = digits.find_first_of("eE");
        if (epos != std::string_view::npos)
          huge = digits.substr(epos + 1).find('-') == std::string_view::npos;
        if (!huge) {
          out.data = negative ? -0.0 : 0.0;
          mark(out);
          return {};
        }
      }
      return fail(error_eof("number out of range"));
    }
    out.data = d;
    mark(out);
    return {};
  }
};

// Adds ".0" when the formatted number shows neither a point nor an exponent, so that a float such
// as 3.0 does not look like an integer in an error message.
std::string float_text(double d) {
  std::string s = fmt::format("{}", d);
  if (std::isfinite(d) && s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

// "<kind>" as serde's Unexpected shows it.
std::string unexpected(const Value& value) {
  // Scalars are shown with their content, arrays and objects by kind alone. Strings pass through
  // dump_compact, which quotes and escapes them, so a line feed in the input cannot break the
  // message in two.
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return fmt::format("boolean `{}`", v);
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
          return fmt::format("integer `{}`", v);
        } else if constexpr (std::is_same_v<T, double>) {
          return fmt::format("floating point `{}`", float_text(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "string " + dump_compact(Json(v));
        } else if constexpr (std::is_same_v<T, Array>) {
          return "sequence";
        } else {
          return "map";
        }
      },
      value.data);
}

std::string unsigned_name(std::uint64_t max) {
  switch (max) {
    case 0xFF:
      return "u8";
    case 0xFFFF:
      return "u16";
    case 0xFFFF'FFFF:
      return "u32";
    case std::numeric_limits<std::uint64_t>::max():
      return "u64";
    default:
      return fmt::format("an integer from 0 to {}", max);
  }
}

// Copies the tree recursively into the library type J and drops the positions, so any check that
// should report a line and column has to run on the Value first.
template <class J>
J convert(const Value& value) {
  return std::visit(
      [](const auto& v) -> J {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return J(nullptr);
        } else if constexpr (std::is_same_v<T, Array>) {
          J out = J::array();
          for (const auto& item : v) out.push_back(convert<J>(item));
          return out;
        } else if constexpr (std::is_same_v<T, Object>) {
          J out = J::object();
          // Assignment by key makes the last duplicate win: `{"a":1,"a":2}` becomes `{"a":2}`.
          for (const auto& [key, item] : v) out[key] = convert<J>(item);
          return out;
        } else {
          return J(v);
        }
      },
      value.data);
}

template <class J>
std::string dump(const J& value, int indent) {
  try {
    return value.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
  } catch (const std::exception&) {
    return "null";  // not reached: the replace handler does not throw
  }
}

}  // namespace

Result<Value> parse(std::string_view text) { return Parser(text).parse_document(); }

Json to_json(const Value& value) { return convert<Json>(value); }
OrderedJson to_ordered_json(const Value& value) { return convert<OrderedJson>(value); }

std::string at(const Value& where, std::string_view message) {
  return fmt::format("{} at line {} column {}", message, where.line, where.column);
}

std::string invalid_type(const Value& value, std::string_view expected) {
  return at(value, fmt::format("invalid type: {}, expected {}", unexpected(value), expected));
}

// Accepts a record in two shapes: an object, matched by name, or an array, matched by position in
// `fields`. The reader keeps pointers into `value`, which must therefore outlive it and stay
// unchanged. Missing object members are not noticed here but when require asks for them.
Result<RecordReader> RecordReader::open(const Value& value, std::string_view what,
                                        std::span<const std::string_view> fields,
                                        std::size_t min_array_length) {
  RecordReader reader;
  reader.source_ = &value;
  if (const Object* object = value.object()) {
    for (const auto& [key, member] : *object) {
      bool declared = false;
      for (const auto field : fields) {
        if (field == key) {
          declared = true;
          break;
        }
      }
      // Undeclared members are ignored, even repeated ones. A repeated declared field fails at the
      // position of its second value.
      if (!declared) continue;
      for (const auto& [seen, unused] : reader.found_) {
        if (seen == key) return fail(at(member, fmt::format("duplicate field `{}`", key)));
      }
      reader.found_.emplace_back(std::string_view(key), &member);
    }
    return reader;
  }
  if (const Array* array = value.array()) {
    // With three fields and a minimum of two, an array of one item fails here, two items leave the
    // third field absent, and four are refused below as trailing.
    if (array->size() < min_array_length)
      return fail(at(value, fmt::format("invalid length {}, expected {} with {} elements", array->size(),
                                        what, fields.size())));
    if (array->size() > fields.size()) return fail(at(value, "trailing characters"));
    for (std::size_t i = 0; i < array->size(); ++i) reader.found_.emplace_back(fields[i], &(*array)[i]);
    return reader;
  }
  return fail(invalid_type(value, what));
}

// A null pointer means the field was absent. A field given as JSON null is found and returned like
// any other value.
const Value* RecordReader::find(std::string_view key) const {
  for (const auto& [name, value] : found_) {
    if (name == key) return value;
  }
  return nullptr;
}

// Only presence is checked, so a JSON null passes and is left to the read_ functions to refuse.
// With no member to point at, the error carries the position where the whole record ends.
Result<const Value*> RecordReader::require(std::string_view key) const {
  if (const Value* value = find(key)) return value;
  return fail(at(*source_, fmt::format("missing field `{}`", key)));
}

// Treats an absent field and an explicit null alike, so callers that must tell them apart need
// find.
const Value* RecordReader::optional(std::string_view key) const {
  const Value* value = find(key);
  if (value == nullptr || value->is_null()) return nullptr;
  return value;
}

Result<std::string> read_string(const Value& value) {
  if (const std::string* s = value.string()) return *s;
  return fail(invalid_type(value, "a string"));
}

Result<bool> read_bool(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value.data)) return *b;
  return fail(invalid_type(value, "a boolean"));
}

// The parser stores `7` as unsigned, so ordinary positive numbers arrive through the second
// branch. 9223372036854775808 is an integer but one too large, hence "invalid value"; a float such
// as 1.0 is an "invalid type".
Result<std::int64_t> read_i64(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value.data)) return *i;
  if (const auto* u = std::get_if<std::uint64_t>(&value.data)) {
    if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(*u);
    return fail(at(value, fmt::format("invalid value: integer `{}`, expected i64", *u)));
  }
  return fail(invalid_type(value, "i64"));
}

// `max` sets both the limit and the type named in the error: with 255, the number 256 gives
// "invalid value: integer `256`, expected u8". Floats are refused even when they are whole.
Result<std::uint64_t> read_unsigned(const Value& value, std::uint64_t max) {
  if (const auto* u = std::get_if<std::uint64_t>(&value.data)) {
    if (*u <= max) return *u;
    return fail(at(value, fmt::format("invalid value: integer `{}`, expected {}", *u, unsigned_name(max))));
  }
  if (const auto* i = std::get_if<std::int64_t>(&value.data)) {
    // The sign is tested before the cast, because -1 would turn into the largest 64-bit value and
    // pass when `max` is that large.
    if (*i >= 0 && static_cast<std::uint64_t>(*i) <= max) return static_cast<std::uint64_t>(*i);
    return fail(at(value, fmt::format("invalid value: integer `{}`, expected {}", *i, unsigned_name(max))));
  }
  return fail(invalid_type(value, unsigned_name(max)));
}

// Accepts all three number types. Integers beyond 2^53 may be rounded: 9007199254740993 comes back
// as 9007199254740992.
Result<double> read_number(const Value& value) {
  if (const auto* d = std::get_if<double>(&value.data)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value.data)) return static_cast<double>(*i);
  if (const auto* u = std::get_if<std::uint64_t>(&value.data)) return static_cast<double>(*u);
  return fail(invalid_type(value, "f64"));
}

// An indent of -1 makes the library write everything on one line; the pretty forms below use two
// spaces per level.
std::string dump_compact(const OrderedJson& value) { return dump(value, -1); }
std::string dump_compact(const Json& value) { return dump(value, -1); }
std::string dump_pretty(const OrderedJson& value) { return dump(value, 2); }
std::string dump_pretty(const Json& value) { return dump(value, 2); }

}  // namespace vorendale::json
