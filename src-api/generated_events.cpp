/*
 * Builds a long synthetic agent run and plays it piece by piece into a GeneratedRunPlayer. One
 * Draw with a fixed seed is passed by reference through the builders of sentences, blocks, text
 * pieces and tool calls, so adding, dropping or reordering a single draw changes everything
 * generated after it. generate_run treats the requested count as a budget, subtracts what each
 * text or tool call costs in events, and stops as soon as the player gives false.
 */
#include "generated_events.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "scripted_agent.h"

namespace vorendale::api {

namespace {

constexpr std::string_view kDirective = "#events:";
constexpr std::uint64_t kSeed = 20260126;
constexpr std::size_t kLargeOutputBytes = 50 * 1024;

constexpr std::array<std::string_view, 48> kWords = {
    "battery",  "graphene", "anode",     "cathode",   "sample",    "cycle",     "capacity", "voltage",
    "measured", "results",  "suggest",   "the",       "of",        "and",       "with",     "under",
    "compared", "baseline", "higher",    "lower",     "stable",    "current",   "density",  "layer",
    "coating",  "thermal",  "analysis",  "review",    "source",    "study",     "reported", "figure",
    "table",    "method",   "synthesis", "electrode", "interface", "lithium",   "sodium",   "silicon",
    "carbon",   "porous",   "surface",   "retention", "loss",      "efficient", "model",    "data"};

constexpr std::array<std::string_view, 6> kLanguages = {"python", "bash", "json", "cpp", "ts", "text"};

// A seeded generator; the draws use only the engine's raw output, so the sequence is the same on
// every standard library.
class Draw {
 public:
  Draw() : engine_(kSeed) {}
  // The bound must not be 0, since it is the divisor.
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }
  // Both ends are included: between(4, 14) is 4 plus a draw below 11.
  std::uint64_t between(std::uint64_t low, std::uint64_t high) { return low + below(high - low + 1); }
  bool one_in(std::uint64_t n) { return below(n) == 0; }
  std::string_view word() { return kWords[below(kWords.size())]; }
  std::string words(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      text += word();
    }
    return text;
  }

 private:
  std::mt19937_64 engine_;
};

// A sentence with now and then inline Markdown: emphasis, code, a link or a formula.
std::string sentence(Draw& draw) {
  std::string text = draw.words(draw.between(4, 14));
  // Cases 4 to 7 add nothing, so about half of the sentences stay plain.
  switch (draw.below(8)) {
    case 0:
      text += fmt::format(" **{}**", draw.words(2));
      break;
    case 1:
      text += fmt::format(" `{}_{}()`", draw.word(), draw.below(100));
      break;
    case 2:
      text += fmt::format(" [{}](https://example.org/{}/{})", draw.words(2), draw.word(), draw.below(1000));
      break;
    case 3:
      text += fmt::format(" ${}_{} = {}$", draw.word().substr(0, 1), draw.below(10), draw.below(1000));
      break;
    default:
      break;
  }
  // This relies on kWords holding only lower-case ASCII words and on the Markdown being appended
  // at the end, so the first character is always a letter from a to z: 'b' becomes 'B'.
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text + ".";
}

// One Markdown block: paragraph, heading, list, code block or table.
std::string block(Draw& draw) {
  // Out of ten draws, on average one gives a heading, two a list, one a code block, one a table
  // and five a paragraph.
  switch (draw.below(10)) {
    case 0:
      return fmt::format("## {}\n\n", draw.words(draw.between(2, 5)));
    case 1:
    case 2: {
      std::string list;
      for (auto items = draw.between(2, 5); items > 0; --items) list += fmt::format("- {}\n", sentence(draw));
      return list + "\n";
    }
    case 3: {
      std::string code = fmt::format("```{}\n", kLanguages[draw.below(kLanguages.size())]);
      for (auto lines = draw.between(2, 6); lines > 0; --lines) {
        code += fmt::format("{}_{} = {}({}, {})\n", draw.word(), draw.below(50), draw.word(), draw.below(10),
                            draw.below(10));
      }
      return code + "```\n\n";
    }
    case 4: {
      std::string table = "| sample | capacity | retention |\n|---|---:|---:|\n";
      for (auto rows = draw.between(2, 4); rows > 0; --rows) {
        table +=
            fmt::format("| {} | {} | {}% |\n", draw.word(), draw.between(100, 400), draw.between(60, 99));
      }
      return table + "\n";
    }
    default: {
      std::string paragraph;
      for (auto sentences = draw.between(1, 4); sentences > 0; --sentences) paragraph += sentence(draw) + " ";
      // The space after the last sentence becomes the line end; the second newline adds the blank
      // line that closes the paragraph.
      paragraph.back() = '\n';
      return paragraph + "\n";
    }
  }
}

// A Markdown text cut into `count` pieces at word boundaries, as a model streams it.
std::vector<std::string> text_pieces(Draw& draw, std::size_t count) {
  // The count must be at least 1. Collecting at least twice as many tokens as pieces ensures that
  // no piece is left empty.
  std::vector<std::string> tokens;  // a word with the white space after it
  while (tokens.size() < count * 2) {
    const std::string text = block(draw);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find_first_of(" \n", at);
      // A token runs up to the start of the next word, so joining the tokens gives the text back
      // with its spaces and line breaks intact.
      end = end == std::string::npos ? text.size() : text.find_first_not_of(" \n", end);
      if (end == std::string::npos) end = text.size();
      tokens.push_back(text.substr(at, end - at));
      at = end;
    }
  }
  std::vector<std::string> pieces(count);
  // Spreads the tokens evenly and in order. With 7 tokens and 3 pieces the indexes are 0 0 0 1 1 2
  // 2, so the pieces get 3, 2 and 2 tokens.
  for (std::size_t i = 0; i < tokens.size(); ++i) pieces[i * count / tokens.size()] += tokens[i];
  std::string& last = pieces.back();
  // Drops the blank line that the last block ends with, so the whole text has no trailing white
  // space.
  last.erase(last.find_last_not_of(" \n") + 1);
  return pieces;
}

struct ToolCall {
  std::string name;
  Json input;
  std::string output;
  bool is_error = false;
};

std::string output_lines(Draw& draw, std::size_t min_bytes, std::size_t max_lines) {
  std::string output;
  // Goes on until both conditions are met: with min_bytes 0 it stops after max_lines, but for a
  // large output it runs past max_lines until the text has reached min_bytes.
  for (std::size_t line = 1; line <= max_lines || output.size() < min_bytes; ++line) {
    output += fmt::format("{:>6}\t{}\n", line, draw.words(draw.between(3, 12)));
  }
  return output;
}

ToolCall tool_call(Draw& draw) {
  // About one call in 25 gets an output of at least 50 KiB.
  const bool large = draw.one_in(25);
  const std::size_t min_bytes = large ? kLargeOutputBytes : 0;
  const std::size_t lines = draw.between(2, 30);
  ToolCall call;
  switch (draw.below(4)) {
    case 0:
      call.name = "Read";
      call.input = Json{{"file_path", fmt::format("/data/notes/{}-{}.md", draw.word(), draw.below(500))}};
      break;
    case 1:
      call.name = "Bash";
      call.input = Json{{"command", fmt::format("grep -rn {} sources/", draw.word())},
                        {"description", fmt::format("Search the sources for {}", draw.word())}};
      break;
    case 2:
      call.name = "Grep";
      call.input = Json{{"pattern", draw.words(2)}, {"path", "/data/notes"}};
      break;
    default:
      call.name = "WebSearch";
      call.input = Json{{"query", draw.words(draw.between(2, 5))}};
      break;
  }
  // A large call is never an error, because the short error text would replace its output. The
  // second draw is skipped for large calls, which also shifts the sequence that follows.
  call.is_error = !large && draw.one_in(15);
  call.output = call.is_error ? fmt::format("Error: {} failed: {}", call.name, draw.words(6))
                              : output_lines(draw, min_bytes, lines);
  return call;
}

}  // namespace

Result<std::size_t> generated_event_count(const std::string& prompt) {
  const auto text = directive_value(prompt, kDirective);
  // A prompt without the directive is not an error.
  if (!text) return kGeneratedEventsDefault;
  const char* end = text->data() + text->size();
  std::size_t count = 0;
  auto [stop, ec] = std::from_chars(text->data(), end, count);
  // The number must fill the whole value: "100x" stops before the end and is refused, as are 3,
  // which is below the minimum, and a number too big for the type.
  if (ec != std::errc() || stop != end || count < kGeneratedEventsMin || count > kGeneratedEventsMax) {
    return fail(fmt::format("#events must be a whole number from {} to {}", kGeneratedEventsMin,
                            kGeneratedEventsMax));
  }
  return count;
}

bool generate_run(std::size_t count, GeneratedRunPlayer& player) {
  Draw draw;
  std::size_t messages = 0;
  std::size_t tools = 0;
  // After the session event; the closing text, result and done are kept back.
  std::size_t left = count - 1 - 3;
  while (left > 0) {
    // A tool call costs two events, its use and its result, so it needs two left; it is then
    // chosen about two times in five.
    if (left >= 2 && draw.below(5) < 2) {
      const ToolCall call = tool_call(draw);
      if (!player.tool(call.name, call.input, call.output, call.is_error)) return false;
      ++tools;
      left -= 2;
      continue;
    }
    // One event is reserved for the whole text that follows the deltas. With 10 left and a draw of
    // 17, 9 deltas plus that text use up exactly 10. With 1 left there are no deltas and a single
    // plain text is sent, so the budget never drops below 0.
    const std::size_t deltas = std::min<std::size_t>(draw.between(3, 30), left - 1);
    const bool played =
        deltas > 0 ? player.streamed_text(text_pieces(draw, deltas)) : player.text(sentence(draw));
    if (!played) return false;
    ++messages;
    left -= deltas + 1;
  }
  ++messages;  // the closing text
  // The chain stops at the first false, so nothing more is sent to a player that has given up.
  return player.text(fmt::format("All {} generated events were sent.", count)) &&
         player.result(
             fmt::format("Generated {} events: {} text messages, {} tool calls", count, messages, tools)) &&
         player.done();
}

}  // namespace vorendale::api
