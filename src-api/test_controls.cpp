/*
 * Lets tests script replies for endpoints and inspect the requests that arrived. A JSON
 * description is validated into a ScriptedReply, queued under its endpoint and taken once, in
 * order; requests are recorded in a bounded journal. One mutex guards the journal, the queues and
 * the set of accounts.
 */
#include "test_controls.h"

namespace vorendale::api {

namespace {
constexpr std::size_t kJournalLimit = 2000;
}

Result<std::pair<std::string, ScriptedReply>> read_scripted_reply(const Json& body) {
  const std::string endpoint = string_field(body, "endpoint");
  if (!endpoint.starts_with("/")) return fail("endpoint must be a path beginning with /");
  ScriptedReply reply;
  if (auto it = body.find("status"); it != body.end()) {
    // The type is tested first, so the comparisons see only integers; 100 and 599 are both
    // accepted.
    if (!it->is_number_integer() || *it < 100 || *it > 599) return fail("status must be an HTTP status");
    reply.status = it->get<int>();
  }
  if (auto it = body.find("json"); it != body.end()) reply.json = *it;
  if (auto it = body.find("events"); it != body.end()) {
    if (!it->is_array()) return fail("events must be a list");
    reply.events = *it;
  }
  if (auto it = body.find("delayMs"); it != body.end()) {
    if (!it->is_number_integer() || *it < 0 || *it > 600000) return fail("delayMs must be 0..600000");
    reply.delay_ms = it->get<int>();
  }
  // Unlike the fields above, a value of the wrong type is read as false and not refused.
  if (auto it = body.find("holdOpen"); it != body.end())
    reply.hold_open = it->is_boolean() && it->get<bool>();
  // Checked last, when both optional parts have been read: an endpoint and a status alone are
  // refused.
  if (!reply.json && !reply.events) return fail("a scripted reply needs json or events");
  return std::pair{endpoint, reply};
}

void TestControls::record(const httplib::Request& req) {
  Json headers = Json::object();
  // Headers with the same name share one key, so the last one visited is kept.
  for (const auto& [name, value] : req.headers) headers[name] = value;
  Json body = nullptr;
  if (!req.body.empty()) {
    auto parsed = parse_json_text(req.body);
    // A body that isn't valid JSON is kept as a text string, and an empty one as null.
    body = parsed ? *parsed : Json(req.body);
  }
  std::lock_guard lock(mutex_);
  // Dropping the oldest entry before adding keeps the journal at 2000 entries or fewer.
  if (journal_.size() >= kJournalLimit) journal_.erase(journal_.begin());
  journal_.push_back(Json{{"method", req.method}, {"path", req.path}, {"headers", headers}, {"body", body}});
}

Json TestControls::journal() const {
  std::lock_guard lock(mutex_);
  return Json(journal_);
}

void TestControls::queue(const std::string& endpoint, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_[endpoint].push_back(std::move(reply));
}

std::optional<ScriptedReply> TestControls::take(const std::string& endpoint) {
  std::lock_guard lock(mutex_);
  auto it = scripts_.find(endpoint);
  // A queue emptied by earlier calls stays in the map, so emptiness is tested as well as absence.
  if (it == scripts_.end() || it->second.empty()) return std::nullopt;
  ScriptedReply reply = std::move(it->second.front());
  it->second.pop_front();
  return reply;
}

void TestControls::reset() {
  std::lock_guard lock(mutex_);
  journal_.clear();
  scripts_.clear();
}

void TestControls::withhold_text_models(const std::string& account) {
  std::lock_guard lock(mutex_);
  without_text_models_.insert(account);
}

bool TestControls::withholds_text_models(const std::string& account) const {
  std::lock_guard lock(mutex_);
  return without_text_models_.contains(account);
}

}  // namespace vorendale::api
