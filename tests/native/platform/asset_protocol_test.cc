/*
 * Follows a request path to the page it is answered with: the lookup picks a table entry, the
 * extension gives the content type, and load returns the decompressed body. The lookup runs on a
 * small table made here, the loading on the files really embedded.
 */
#include "platform/asset_protocol.h"

#include <gtest/gtest.h>

namespace vorendale::assets {
namespace {

TEST(AssetProtocol, LooksUpPathThenHtmlThenIndexThenThePage) {
  // One shared byte serves as the content of every entry, since only the chosen path is compared.
  static const unsigned char kNone[] = {0};
  const embedded::EmbeddedFile table[] = {
      {"/about.html", {kNone, 1}, 0},
      {"/docs/index.html", {kNone, 1}, 0},
      {"/docs/x.js", {kNone, 1}, 0},
      {"/index.html", {kNone, 1}, 0},
  };
  struct Case {
    const char* request;
    const char* served;
  };
  // For `/docs` neither `/docs` nor `/docs.html` is in the table, so `/docs/index.html` is served.
  // A path that matches nothing gets the main page, even one ending in .js.
  const Case cases[] = {
      {"", "/index.html"},         {"/", "/index.html"},          {"/docs/x.js", "/docs/x.js"},
      {"/about", "/about.html"},   {"/docs", "/docs/index.html"}, {"/docs/", "/docs/index.html"},
      {"/library", "/index.html"}, {"/task?x=1", "/index.html"},  {"/nope/deep.js", "/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto* file = lookup(table, c.request);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, c.served);
  }
}

TEST(AssetProtocol, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/index-ab.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/index-ab.CSS"), "text/css");
  EXPECT_EQ(content_type_for("/assets/KaTeX_Main-Regular.woff2"), "font/woff2");
  EXPECT_EQ(content_type_for("/logo.webp"), "image/webp");
  EXPECT_EQ(content_type_for("/client-config.json"), "application/json");
  EXPECT_EQ(content_type_for("/client-defaults/SOUL.md"), "text/markdown; charset=utf-8");
  // The dot belongs to a folder name, so `blob` counts as having no extension.
  EXPECT_EQ(content_type_for("/assets.d/blob"), "application/octet-stream");
}

TEST(AssetProtocol, EmbeddedPageIsServedDecompressed) {
  auto page = load(embedded::web_assets(), "/library");
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->path, "/index.html");
  EXPECT_TRUE(page->is_html);
  EXPECT_NE(page->body.find("<div id=\"root\">"), std::string::npos);
  for (const auto& file : embedded::web_assets()) {
    SCOPED_TRACE(std::string(file.path));
    auto body = embedded::contents(file);
    ASSERT_TRUE(body) << body.error();
    // The size kept in the table is that of the decompressed content.
    EXPECT_EQ(body->size(), file.size);
  }
}

}  // namespace
}  // namespace vorendale::assets
