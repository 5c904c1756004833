#include "skills_registry/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "skills_registry/deflate64.h"
#include "skills_registry/zip_extract.h"
#include "test_support.h"
#include "zip_builder.h"

namespace vorendale::skills_registry::zip {
namespace {

using testing::build_zip;
using testing::error_of;
using testing::read_text;
using testing::source_dir;
using testing::TempDir;
using testing::write_text;
using testing::ZipItem;

using Entry = std::pair<std::string, std::string>;

const char kSkillMd[] = "---\nname: fixture\ndescription: zip reader fixture\n---\n# Fixture\n";

// The generator of the committed fixtures (make_fixtures.py).
std::string random_bytes(size_t n, uint32_t seed = 42) {
  std::string out;
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = (x * 1103515245u + 12345u) & 0x7FFFFFFF;
    out.push_back(static_cast<char>((x >> 16) & 0xFF));
  }
  return out;
}

std::string fixture_content(bool large) {
  if (large) {
    const std::string block = random_bytes(33000);
    return block + block + std::string(70000, '\0');
  }
  std::string text;
  for (int i = 0; i < 400; ++i) text += "the quick brown fox jumps over the lazy dog\n";
  return random_bytes(2000) + text;
}

// Every entry's name and content, in central-directory order; or the first error.
Result<std::vector<std::pair<std::string, std::string>>> read_all(const ZipFile& file) {
  auto entries = read_central_directory(file);
  if (!entries) return fail(entries.error());
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : *entries) {
    std::string data;
    auto r = read_entry(file, entry, [&](std::string_view bytes) -> Result<void> {
      data += bytes;
      return {};
    });
    if (!r) return fail(r.error());
    out.emplace_back(entry.name, std::move(data));
  }
  return out;
}

Result<std::vector<std::pair<std::string, std::string>>> read_all(const std::string& bytes) {
  return read_all(ZipFile::from_memory(bytes));
}

TEST(ZipReader, DecodesEveryMethodOfTheFixtures) {
  struct Case {
    const char* file;
    bool large;
  };
  const Case cases[] = {{"stored.zip", false}, {"deflate.zip", false},  {"bzip2.zip", false},
                        {"lzma.zip", false},   {"lzma_eos.zip", false}, {"deflate64.zip", true},
                        {"zstd.zip", false},   {"xz.zip", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto file = ZipFile::open(source_dir() / "tests/native/skills_registry/fixtures" / c.file);
    ASSERT_TRUE(file) << file.error();
    auto all = read_all(*file);
    ASSERT_TRUE(all) << all.error();
    std::map<std::string, std::string> files;
    for (auto& [name, data] : *all)
      if (!name.ends_with("/")) files[name] = data;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["skill/SKILL.md"], kSkillMd);
    EXPECT_TRUE(files["skill/data.bin"] == fixture_content(c.large));
  }
}

std::string zlib_deflate(const std::string& data, int level, int strategy) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 9, strategy);
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Result<std::string> inflate_all(DeflateVariant variant, const std::string& compressed, size_t chunk = 7) {
  size_t at = 0;
  const InputPull pull = [&]() -> Result<std::string_view> {
    const size_t n = std::min(chunk, compressed.size() - at);
    std::string_view piece(compressed.data() + at, n);
    at += n;
    return piece;
  };
  std::string out;
  auto r = inflate_stream(variant, pull, [&](std::string_view bytes) -> Result<void> {
    out += bytes;
    return {};
  });
  if (!r) return fail(r.error());
  return out;
}

TEST(Deflate64Inflater, MatchesZlibOnOrdinaryDeflateData) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i % 97) + " of a repeated text\n";
  const std::string data = random_bytes(50000) + text + std::string(100000, 'z') + random_bytes(40000, 7);
  struct Case {
    const char* name;
    int level;
    int strategy;
  };
  const Case cases[] = {{"stored blocks", 0, Z_DEFAULT_STRATEGY},
                        {"fast", 1, Z_DEFAULT_STRATEGY},
                        {"default", 6, Z_DEFAULT_STRATEGY},
                        {"best", 9, Z_DEFAULT_STRATEGY},
                        {"fixed codes", 6, Z_FIXED},
                        {"run lengths", 6, Z_RLE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = inflate_all(DeflateVariant::deflate, zlib_deflate(data, c.level, c.strategy));
    ASSERT_TRUE(out) << out.error();
    EXPECT_TRUE(*out == data);
  }
  auto truncated =
      inflate_all(DeflateVariant::deflate, zlib_deflate(data, 6, Z_DEFAULT_STRATEGY).substr(0, 1000));
  EXPECT_EQ(error_of(truncated), "unexpected end of compressed data");
}

// Writes bits least significant first, and Huffman codes most significant first, as Deflate does.
struct BitWriter {
  std::string out;
  uint32_t buffer = 0;
  int count = 0;
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      buffer |= ((value >> i) & 1u) << count;
      if (++count == 8) {
        out.push_back(static_cast<char>(buffer));
        buffer = 0;
        count = 0;
      }
    }
  }
  void code(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) put((value >> i) & 1u, 1);
  }
  void align() {
    if (count > 0) put(0, 8 - count);
  }
};

TEST(Deflate64Inflater, DecodesLongLengthsAndDistancesBeyond32KiB) {
  // A stored block of 40,000 bytes, then one fixed-code match that copies all of it from distance
  // 40,000 with length code 285 (3 + 16 extra bits) and distance code 30 (32,769 + 14 extra bits).
  const std::string block = random_bytes(40000, 3);
  BitWriter w;
  w.put(0, 1);
  w.put(0, 2);
  w.align();
  w.put(40000, 16);
  w.put(40000 ^ 0xFFFF, 16);
  w.out += block;
  w.put(1, 1);
  w.put(1, 2);
  w.code(0b11000101, 8);  // literal/length symbol 285
  w.put(40000 - 3, 16);
  w.code(30, 5);
  w.put(40000 - 32769, 14);
  w.code(0, 7);  // end of block
  w.align();
  auto out = inflate_all(DeflateVariant::deflate64, w.out, 4096);
  ASSERT_TRUE(out) << out.error();
  EXPECT_TRUE(*out == block + block);
  EXPECT_FALSE(inflate_all(DeflateVariant::deflate, w.out, 4096).has_value());
}

TEST(ZipReader, ReadsZip64DataDescriptorsAndCentralDirectoryOrder) {
  const std::string bytes = build_zip(
      {
          {.name = "z.txt", .data = "last letter", .zip64 = true},
          {.name = "a/", .data = ""},
          {.name = "a/b.txt", .data = std::string(5000, 'b'), .deflate = true, .data_descriptor = true},
          {.name = "m.txt", .data = "stored with descriptor", .data_descriptor = true},
      },
      /*zip64_end=*/true);
  auto all = read_all(bytes);
  ASSERT_TRUE(all) << all.error();
  ASSERT_EQ(all->size(), 4u);
  EXPECT_EQ((*all)[0], Entry("z.txt", "last letter"));
  EXPECT_EQ((*all)[1].first, "a/");
  EXPECT_EQ((*all)[2], Entry("a/b.txt", std::string(5000, 'b')));
  EXPECT_EQ((*all)[3], Entry("m.txt", "stored with descriptor"));
}

TEST(ZipReader, RefusesDamagedLyingAndUnsupportedArchives) {
  const std::string data(3000, 'x');
  const std::string good = build_zip({{.name = "a.txt", .data = data, .deflate = true}});
  std::vector<ZipItem> many(kMaxEntries + 1);
  for (size_t i = 0; i < many.size(); ++i) many[i].name = std::to_string(i);
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"empty file", "", "not a zip archive (no end of central directory record)"},
      {"not a zip", "just some text that is long enough",
       "not a zip archive (no end of central directory record)"},
      {"tail cut off", good.substr(0, good.size() - 5),
       "not a zip archive (no end of central directory record)"},
      {"front cut off", good.substr(40), "central directory lies outside the archive"},
      {"bad CRC", build_zip({{.name = "a.txt", .data = data, .deflate = true, .crc = 1234}}),
       "CRC-32 mismatch"},
      {"declared too small",
       build_zip({{.name = "a.txt", .data = data, .deflate = true, .declared_size = 100}}),
       "entry is larger than its declared size"},
      {"declared too large",
       build_zip({{.name = "a.txt", .data = data, .deflate = true, .declared_size = 4000}}),
       "entry is smaller than its declared size"},
      {"stored sizes differ", build_zip({{.name = "a.txt", .data = data, .declared_size = 10}}),
       "stored entry sizes differ"},
      {"encrypted", build_zip({{.name = "a.txt", .data = data, .flags = 1}}),
       "encrypted entries are not supported"},
      {"unknown method", build_zip({{.name = "a.txt", .data = data, .method_override = 98}}),
       "unsupported compression method 98"},
      {"bad deflate data", build_zip({{.name = "a.txt", .data = "\xff\xff\xff\xff", .method_override = 8}}),
       "invalid deflate data (invalid block type)"},
      {"overlapping entries",
       build_zip({{.name = "a.txt", .data = data}, {.name = "b.txt", .data = data, .same_data_as = 0}}),
       "entries a.txt and b.txt overlap"},
      {"too many entries", build_zip(many), "too many entries (10001, at most 10000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto all = read_all(c.bytes);
    ASSERT_FALSE(all.has_value());
    EXPECT_EQ(all.error(), c.error);
  }
}

TEST(ZipExtract, AppliesTheNameRule) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"../evil.txt", false}, {"/etc/x", false},         {std::string("a\0b.txt", 7), false},
      {"a/../b.txt", true},   {"a/../../x", false},      {"./a/./b", true},
      {"a/b/../../c", true},  {"a/b/../../../c", false}, {"..", false},
      {"a//b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_safe_entry_name(c.name), c.safe);
  }
}

TEST(ZipExtract, RefusesUnsafeNamesBeforeWritingThem) {
  for (const std::string name : {"../evil.txt", "/etc/x", "a/../../x"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    write_text(dir / "in.zip", build_zip({{.name = "ok.txt", .data = "ok"}, {.name = name, .data = "evil"}}));
    auto r = extract_zip(dir / "in.zip", dir / "out/source");
    EXPECT_EQ(error_of(r), "Zip entry contains an invalid path: " + name);
    EXPECT_FALSE(fs::exists(dir / "out/evil.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/x"));
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  }
}

TEST(ZipExtract, WritesLinksAsFilesAndLetsLaterDuplicatesWin) {
  TempDir dir;
  write_text(dir / "in.zip",
             build_zip({
                 {.name = "skill/", .data = ""},
                 {.name = "skill/link", .data = "/etc/passwd", .external_attributes = 0120777u << 16},
                 {.name = "skill/a.txt", .data = "first"},
                 {.name = "skill/x/../b.txt", .data = "inner dots"},
                 {.name = "skill/a.txt", .data = "second"},
             }));
  ASSERT_TRUE(extract_zip(dir / "in.zip", dir / "out"));
  EXPECT_FALSE(fs::is_symlink(dir / "out/skill/link"));
  EXPECT_EQ(read_text(dir / "out/skill/link"), "/etc/passwd");
  EXPECT_EQ(read_text(dir / "out/skill/a.txt"), "second");
  EXPECT_EQ(read_text(dir / "out/skill/b.txt"), "inner dots");
}

TEST(ZipExtract, ReportsEachFailureWithItsOwnText) {
  TempDir dir;
  write_text(dir / "big.zip", build_zip({{.name = "a.txt", .data = std::string(600, 'a')},
                                         {.name = "b.txt", .data = std::string(600, 'b')}}));
  write_text(dir / "enc.zip", build_zip({{.name = "a.txt", .data = "x", .flags = 1}}));
  write_text(dir / "crc.zip", build_zip({{.name = "a.txt", .data = "x", .crc = 7}}));
  write_text(dir / "junk.zip", "not a zip at all, but long enough");
  struct Case {
    const char* name;
    fs::path archive;
    uint64_t limit;
    std::string error;
  };
  const Case cases[] = {
      {"missing archive", dir / "none.zip", kMaxExtractedBytes,
       "Failed to open zip " + (dir / "none.zip").string() + ": No such file or directory"},
      {"not a zip", dir / "junk.zip", kMaxExtractedBytes,
       "Failed to read zip archive " + (dir / "junk.zip").string() +
           ": not a zip archive (no end of central directory record)"},
      {"encrypted", dir / "enc.zip", kMaxExtractedBytes,
       "Failed to read zip entry 0: encrypted entries are not supported"},
      {"bad CRC", dir / "crc.zip", kMaxExtractedBytes, "Failed to extract zip entry a.txt: CRC-32 mismatch"},
      {"byte limit", dir / "big.zip", 1000,
       "Failed to extract zip entry b.txt: the archive expands beyond 1000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    EXPECT_EQ(error_of(extract_zip(c.archive, out / "source", c.limit)), c.error);
  }
}

}  // namespace
}  // namespace vorendale::skills_registry::zip
