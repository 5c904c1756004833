#pragma once
// Test controls, present only with VORENDALE_API_TEST=1: a journal of the requests received, replies
// queued per endpoint, and switches the tests set (account lifetimes, the dependency report).
#include <deque>
#include <map>
#include <mutex>
#include <optional>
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

 private:
  mutable std::mutex mutex_;
  std::vector<Json> journal_;
  std::map<std::string, std::deque<ScriptedReply>> scripts_;
};

}  // namespace vorendale::api
