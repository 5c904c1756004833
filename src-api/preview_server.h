#pragma once
// Live previews of a task's working folder: a static file server inside this process, one per task,
// on a free loopback port. Being in-process, nothing of it survives the server.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "http_json.h"
#include "loopback_listener.h"

namespace vorendale::api {

class PreviewServers {
 public:
  ~PreviewServers() { stop_all(); }
  // Starts (or restarts) the preview of `work_dir` (already checked); gives the status record.
  Result<Json> start(const std::string& task_id, const std::filesystem::path& work_dir);
  Json status(const std::string& task_id) const;
  void stop(const std::string& task_id);
  void stop_all();

 private:
  struct Preview {
    std::filesystem::path root;
    int port = 0;
    std::unique_ptr<LoopbackListener> listener;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Preview> previews_;
  std::map<std::string, std::string> errors_;
};

}  // namespace vorendale::api
