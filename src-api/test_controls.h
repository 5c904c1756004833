#pragma once
// Test controls, present only with VORENDALE_API_TEST=1: a journal of the requests received, replies
// queued per endpoint, and switches the tests set (account lifetimes, the dependency report).
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>

#include "http_json.h"

namespace vorendale::api {

// One queued reply for an endpoint path: a JSON reply (status, json) or an event stream (events,
// with delayMs between them, held open afterwards when holdOpen).
struct ScriptedReply {
  int status = 200;
  std::optional<Json> json;
  std::optional<Json> events;
  int delay_ms = 0;
  bool hold_open = false;
};

Result<std::pair<std::string, ScriptedReply>> read_scripted_reply(const Json& body);

class TestControls {
 public:
  void record(const httplib::Request& req);
  Json journal() const;
  void queue(const std::string& endpoint, ScriptedReply reply);
  std::optional<ScriptedReply> take(const std::string& endpoint);
  void reset();
  // Accounts whose bootstrap lists no text model. Not undone by reset: every test signs in an account
  // of its own, and may do so before it resets the journal.
  void withhold_text_models(const std::string& account);
  bool withholds_text_models(const std::string& account) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Json> journal_;
  std::map<std::string, std::deque<ScriptedReply>> scripts_;
  std::set<std::string> without_text_models_;
};

}  // namespace vorendale::api
