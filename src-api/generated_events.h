#pragma once
// A test aid for the benchmarks: a long agent run made of generated events (text streamed in small
// deltas with Markdown in it, tool uses with their results, a few of them large), sent as fast as the
// connection takes them. The same count always gives the same events, so runs can be compared.
#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"
#include "http_json.h"

namespace vorendale::api {

inline constexpr std::size_t kGeneratedEventsDefault = 10000;
inline constexpr std::size_t kGeneratedEventsMin = 4;
inline constexpr std::size_t kGeneratedEventsMax = 1000000;

// The event count a prompt asks for with "#events:<n>", else the default. Errors: "#events must be a
// whole number from 4 to 1000000".
Result<std::size_t> generated_event_count(const std::string& prompt);

// Calls `emit` with the events that follow the session event of a stream of `count` events in all
// (so `count` - 1 of them; `count` at least kGeneratedEventsMin): text messages and tool calls, then
// a closing text_final, a result whose content names what was sent, and done. Ids are made from
// `session_id`. Stops early and gives false when `emit` gives false.
bool generate_events(std::size_t count, const std::string& session_id,
                     const std::function<bool(const Json&)>& emit);

}  // namespace vorendale::api
