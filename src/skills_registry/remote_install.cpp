/*
 * Installs a skill package from a URL in two stages. The download stage streams the HTTP body
 * through a curl callback into a file inside a fresh staging folder; the callback and the function
 * that runs the transfer share one state record, which also tells why the callback stopped. The
 * install stage passes that file by its local path through preview, check and installation under
 * the runtime lock. The lock is taken only after the download, so a slow server does not make this
 * function hold it.
 */
#include "skills_registry/remote_install.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "common/io.h"
#include "common/unicode.h"
#include "common/unique_fd.h"
#include "skills_registry/import_staging.h"

namespace vorendale::skills_registry::importer {
namespace {

constexpr std::string_view kDownloadPrefix = "skill-remote-download-";

// State shared by `download_package` and its write callback. `curl` is borrowed, while `fd` is
// owned and closed with the record. `written` never exceeds `max_bytes`, which the size check
// relies on. The last two fields keep the cause of an abort, since curl itself reports only a
// general write error.
struct Download {
  CURL* curl = nullptr;
  UniqueFd fd;
  std::uint64_t written = 0;
  std::uint64_t max_bytes = 0;
  bool too_large = false;
  int write_errno = 0;
};

bool is_success(long status) { return status >= 200 && status <= 299; }

// Keeps the body of a successful answer only; stops at the size limit or a failed write.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto& d = *static_cast<Download*>(user);
  const size_t total = size * count;
  long status = 0;
  curl_easy_getinfo(d.curl, CURLINFO_RESPONSE_CODE, &status);
  // Claiming the whole chunk as consumed lets curl finish the transfer normally, so the caller can
  // report the HTTP status. The body of a 404 page is thus dropped and never reaches the package
  // file.
  if (!is_success(status)) return total;
  // Subtracting avoids the overflow that adding `total` to `written` could cause. With a limit of
  // 100 and 90 bytes written, a chunk of 10 is accepted and a chunk of 11 is refused before any of
  // it is written.
  if (total > d.max_bytes - d.written) {
    d.too_large = true;
    // The chunk is not empty here, so returning 0 reports a short write and makes curl abort the
    // transfer.
    return 0;
  }
  if (const int err = write_all(d.fd.get(), std::string_view(data, total)); err != 0) {
    d.write_errno = err;
    return 0;
  }
  d.written += total;
  return total;
}

std::string status_message(long status) {
  const std::string code = fmt::format("{} {}", status, http_reason_phrase(status));
  if (status == 401 || status == 403)
    return fmt::format(
        "Failed to download remote skill package: HTTP {}. The package URL may be a private object storage "
        "link "
        "that requires a temporary signed URL",
        code);
  return fmt::format("Failed to download remote skill package: HTTP {}", code);
}

// Removes the download folder with everything in it when the guard goes.
struct RemoveDir {
  fs::path dir;
  // The overload with an error code does not throw on file system errors; an exception leaving a
  // destructor would end the process. A folder that cannot be removed simply stays.
  ~RemoveDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

// Uses a fixed table rather than the server's own phrase, which HTTP/2 does not send at all. Codes
// without a case, such as 306 or 599, reach the default, so the message for 599 ends in "HTTP 599
// <unknown status code>".
std::string http_reason_phrase(long status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "<unknown status code>";
  }
}

Result<void> download_package(const std::string& url, const fs::path& file, const DownloadLimits& limits) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fail("Failed to download remote skill package: cannot start the HTTP client");
  Download d{.curl = curl.get(), .max_bytes = limits.max_bytes};
  // Opened before the request, so a target that cannot be written fails without any network
  // traffic. O_NOFOLLOW refuses a symbolic link as the last path component, and O_CLOEXEC keeps
  // the descriptor out of programs started meanwhile.
  d.fd.reset(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!d.fd.valid())
    return fail(fmt::format("Failed to persist remote skill package: {}", errno_text(errno)));

  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // libcurl checks the first URL and redirect targets against separate lists, so both must be set.
  // A redirect to a file: URL then ends in an error instead of reading a local file.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.max_redirects);
  // curl_easy_setopt is variadic and reads these options as long, so the duration counts need the
  // cast.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
  // Together with the next option this ends a stalled transfer. No limit on the total time is set,
  // so a large package on a slow but steady line can still finish.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
  // Keeps libcurl from using signals for its timeouts, which matters in a process with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &d);
  const CURLcode rc = curl_easy_perform(c);
  // Stays 0 when no answer arrived, which counts as unsuccessful below. After redirects it is the
  // status of the last answer.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);

  // The two causes recorded by the callback are tested first. Both also make curl return an error
  // after a 2xx status, so testing `rc` earlier would report a general read failure and lose the
  // real cause.
  if (d.write_errno != 0)
    return fail(fmt::format("Failed to persist remote skill package: {}", errno_text(d.write_errno)));
  if (d.too_large)
    return fail(fmt::format("Failed to read remote skill package: the package is larger than {} bytes",
                            limits.max_bytes));
  // The buffer holds curl's specific text when there is one; otherwise the general text for the
  // code is used.
  const std::string reason = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
  // A failure after a successful answer began is a failed read of its body; any other failure
  // (no answer, a refused redirect) is a failed download.
  if (rc != CURLE_OK && is_success(status))
    return fail(fmt::format("Failed to read remote skill package: {}", reason));
  if (rc != CURLE_OK) return fail(fmt::format("Failed to download remote skill package: {}", reason));
  // An HTTP error status alone leaves `rc` at CURLE_OK, because curl is not told to fail on it, so
  // the status needs its own test.
  if (!is_success(status)) return fail(status_message(status));
  // Closing can reveal a delayed write error, for example on a network file system, so success is
  // reported only after it. The earlier returns leave closing to the destructor.
  if (const int err = d.fd.close_checked(); err != 0)
    return fail(fmt::format("Failed to persist remote skill package: {}", errno_text(err)));
  return {};
}

Result<SkillImportInstallResult> install_remote_skill(const std::optional<fs::path>& resource_dir,
                                                      const SkillRuntimePaths& paths,
                                                      const std::string& package_url,
                                                      const std::optional<std::string>& expected_version,
                                                      const DownloadLimits& limits) {
  // Must come first: the download folder is created inside the installs folder.
  if (auto r = paths.ensure_base_dirs(); !r) return fail(r.error());
  if (unicode::trim(package_url).empty()) return fail("Package URL is required");
  auto download_dir = create_stamped_dir(paths.installs_dir, kDownloadPrefix);
  if (!download_dir)
    return fail(fmt::format("Failed to create remote skill download dir: {}", download_dir.error()));
  // Set up as soon as the folder exists, so every return from here on removes the download. It is
  // declared before the lock and therefore destroyed after it, when the lock is already released.
  const RemoveDir cleanup{*download_dir};
  // The fixed file name keeps text from the URL out of the local path.
  const fs::path package = *download_dir / "skill.zip";
  if (auto r = download_package(package_url, package, limits); !r) return fail(r.error());

  // From the preview to the installation the skill runtime is held: no other skills operation
  // comes between the judgement and the change.
  auto lock = lock_runtime();
  auto preview = preview_skill_import(resource_dir, paths, package.string());
  if (!preview) return fail(preview.error());
  // The preview returns only a token for the staged import, which is loaded here by that token.
  // The installation needs both the staged data and the preview.
  auto prepared = load_prepared_import(paths, preview->import_token);
  if (!prepared) return fail(prepared.error());
  // With `replace_existing` true, an installed skill with the same code is no reason to refuse.
  // The conflict flag only selects the journal word in the call below.
  if (auto r = check_installable(*preview, /*replace_existing=*/true); !r) {
    // An error while deleting is ignored, so the caller still gets the reason for the refusal.
    std::error_code ec;
    fs::remove_all(prepared->import_dir, ec);  // nobody can pick this staged import up again
    return fail(r.error());
  }
  // `expected_version` is not compared with anything here; it is passed on to the installer.
  return install_prepared_skill(
      resource_dir, paths, *prepared, *preview,
      {"repo", "repo", expected_version, preview->conflict ? "upgrade_remote" : "install_remote"});
}

}  // namespace vorendale::skills_registry::importer
