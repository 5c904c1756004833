/*
 * Gets a page over HTTP and picks its title and description out by plain text search; no HTML tree
 * is built. fetch_link_metadata checks the URL, splits it into origin and path, collects the body
 * up to a cap and hands it to parse_link_metadata. The parser searches a lower-cased copy but cuts
 * values from the original at the same offsets, so lower-casing must keep every byte's position.
 */
#include "link_metadata.h"

#include <cstring>

#include <httplib.h>

#include <fmt/format.h>

#include "common/ascii.h"

namespace vorendale::api {

namespace {

constexpr std::size_t kMaxPageBytes = 1024 * 1024;

std::string decode_entities(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
      {"&#39;", "'"}, {"&#x27;", "'"}, {"&nbsp;", " "}};
  for (const auto& [from, to] : kEntities) {
    // Moving past the inserted text keeps a replacement from being matched again by the same
    // entity: "&amp;amp;" becomes "&amp;", not "&".
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::strlen(to)) {
      text.replace(at, std::strlen(from), to);
    }
  }
  std::string out;
  bool space = false;
  for (char c : text) {
    const bool ws = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    // Skips a blank at the start or after another blank, so " A \n B " comes out as "A B".
    // Non-breaking spaces were turned into plain ones above and collapse too.
    if (ws && (space || out.empty())) continue;
    out += ws ? ' ' : c;
    space = ws;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The value of attribute `name` inside one tag's text (quoted with " or ').
std::string attribute(std::string_view tag, std::string_view tag_lower, std::string_view name) {
  for (std::size_t at = 0; (at = tag_lower.find(name, at)) != std::string_view::npos; ++at) {
    // The name must follow a blank, so "name" is not found inside "data-name".
    if (at > 0 && tag_lower[at - 1] != ' ' && tag_lower[at - 1] != '\t' && tag_lower[at - 1] != '\n')
      continue;
    std::size_t p = at + name.size();
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size()) break;
    const char quote = tag[p];
    if (quote != '"' && quote != '\'') {
      // An unquoted value runs to the next space or ">". With neither, end is npos and substr
      // clamps the huge length to the rest of the tag.
      const auto end = tag.find_first_of(" >", p);
      return std::string(tag.substr(p, end - p));
    }
    // Only the same quote character closes the value, so "it's" in double quotes stays whole.
    const auto end = tag.find(quote, p + 1);
    if (end == std::string_view::npos) break;
    return std::string(tag.substr(p + 1, end - p - 1));
  }
  return "";
}

}  // namespace

LinkMetadata parse_link_metadata(std::string_view html) {
  const std::string low = ascii_lower(html);
  LinkMetadata out;
  std::string og_title, og_description;
  if (auto start = low.find("<title"); start != std::string::npos) {
    auto open_end = low.find('>', start);
    auto close = low.find("</title", open_end);
    // The search for "</title" starts at open_end; when that is npos it finds nothing, so an
    // unfinished tag leaves the title empty.
    if (open_end != std::string::npos && close != std::string::npos) {
      out.title = decode_entities(std::string(html.substr(open_end + 1, close - open_end - 1)));
    }
  }
  for (std::size_t at = 0; (at = low.find("<meta", at)) != std::string::npos; ++at) {
    const auto end = low.find('>', at);
    if (end == std::string::npos) break;
    const std::string_view tag = html.substr(at, end - at);
    const std::string_view tag_low = std::string_view(low).substr(at, end - at);
    // A missing attribute reads as "", so the sum is whichever of the two the tag carries.
    const std::string key =
        ascii_lower(attribute(tag, tag_low, "name") + attribute(tag, tag_low, "property"));
    const std::string content = decode_entities(attribute(tag, tag_low, "content"));
    if (key == "description" && out.description.empty()) out.description = content;
    if (key == "og:title" && og_title.empty()) og_title = content;
    if (key == "og:description" && og_description.empty()) og_description = content;
  }
  // Applied after the loop, so the Open Graph values win wherever their tags stand in the page.
  if (!og_title.empty()) out.title = og_title;
  if (!og_description.empty()) out.description = og_description;
  return out;
}

Result<LinkMetadata> fetch_link_metadata(const std::string& url) {
  const std::string low = ascii_lower(url);
  std::size_t scheme_end = 0;
  if (low.starts_with("http://")) {
    scheme_end = 7;
  } else if (low.starts_with("https://")) {
    scheme_end = 8;
  } else {
    return fail("Only http and https URLs are supported");
  }
  const auto path_start = url.find_first_of("/?#", scheme_end);
  const std::string origin = url.substr(0, path_start);
  std::string path = path_start == std::string::npos ? "/" : url.substr(path_start);
  if (path.starts_with("?")) path = "/" + path;
  if (auto hash = path.find('#'); hash != std::string::npos) path.erase(hash);
  // Refuses an empty host and user information before the host; an "@" later in the path is
  // accepted.
  if (origin.size() <= scheme_end || origin.find('@') != std::string::npos)
    return fail(fmt::format("Invalid URL: {}", url));

  httplib::Client client(origin);
  if (!client.is_valid()) return fail(fmt::format("Invalid URL: {}", url));
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(10, 0);
  client.set_write_timeout(10, 0);
  client.set_follow_location(true);
  std::string page;
  auto reply = client.Get(path, [&page](const char* data, std::size_t length) {
    // The page never exceeds the cap, so this subtraction cannot wrap. Returning false at the cap
    // makes the library abandon the transfer and report an error.
    const std::size_t room = kMaxPageBytes - page.size();
    page.append(data, std::min(room, length));
    return page.size() < kMaxPageBytes;
  });
  // An error with bytes in hand is not a failure: that is how a page cut at the cap arrives, and
  // its head is still parsed.
  if (!reply && page.empty())
    return fail(fmt::format("Failed to fetch {}: {}", url, httplib::to_string(reply.error())));
  if (reply && reply->status >= 400)
    return fail(fmt::format("Failed to fetch {}: HTTP {}", url, reply->status));
  return parse_link_metadata(page);
}

}  // namespace vorendale::api
