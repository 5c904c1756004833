#pragma once
// A test aid for the benchmarks: a long agent run made of generated events (text streamed in small
// deltas with Markdown in it, tool uses with their results, a few of them large), sent as fast as the
// connection takes them. The same count always gives the same events, so runs can be compared.
#include <cstddef>
#include <string>
#include <vector>

#include "common/result.h"
#include "http_json.h"

namespace vorendale::api {

inline constexpr std::size_t kGeneratedEventsDefault = 10000;
inline constexpr std::size_t kGeneratedEventsMin = 4;
inline constexpr std::size_t kGeneratedEventsMax = 1000000;

// The event count a prompt asks for with "#events:<n>", else the default. Errors: "#events must be a
// whole number from 4 to 1000000".
Result<std::size_t> generated_event_count(const std::string& prompt);

// Where a generated run goes, piece by piece; a call that gives false stops the run. As events, a text
// streamed in k pieces makes k + 1 (its deltas and its whole text), a tool call 2 (its use and its
// result), every other call 1.
class GeneratedRunPlayer {
 public:
  virtual ~GeneratedRunPlayer() = default;
  virtual bool streamed_text(const std::vector<std::string>& pieces) = 0;
  virtual bool text(const std::string& content) = 0;
  virtual bool tool(const std::string& name, const Json& input, const std::string& output, bool is_error) = 0;
  // The run's successful result.
  virtual bool result(const std::string& content) = 0;
  virtual bool done() = 0;
};

// Plays what follows the session event of a stream of `count` events in all (so `count` - 1 events;
// `count` at least kGeneratedEventsMin): text messages and tool calls, then a closing text, a result
// whose content names what was sent, and done. Stops early and gives false when `player` gives false.
bool generate_run(std::size_t count, GeneratedRunPlayer& player);

}  // namespace vorendale::api
