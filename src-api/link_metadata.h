#pragma once
// The title and description of a web page, for the knowledge base's link entries.
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorendale::api {

struct LinkMetadata {
  std::string title;
  std::string description;
};

// <title>, meta description, og:title and og:description (the Open Graph ones win when present).
LinkMetadata parse_link_metadata(std::string_view html);

// GET of an http or https URL: 10 s time-out, at most 1 MiB read, redirects followed.
// Errors: "Only http and https URLs are supported", "Failed to fetch <url>: <reason>".
Result<LinkMetadata> fetch_link_metadata(const std::string& url);

}  // namespace vorendale::api
