/*
 * Tests the path from archive bytes to files on disk. The ZipReader tests read committed fixtures
 * or archives from build_zip, mostly through read_all, which takes the central directory first and
 * then decodes entry after entry; the Deflate64Inflater tests feed the decoder directly, with zlib
 * or the BitWriter as the source of the bits. Most ZipExtract tests write an archive into a
 * TempDir, unpack it and look at names, contents, permissions or error texts. random_bytes and
 * fixture_content recreate the content of the fixtures, so they must stay in step with those
 * files.
 */
#include "skills_registry/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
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
    // The mask keeps 31 bits and the output byte comes from bits 16 to 23, because the low bits of
    // such a generator repeat quickly. With seed 42 the first x is 1250496027 and the first byte
    // 0x89. With other constants the result would no longer match the fixtures.
    x = (x * 1103515245u + 12345u) & 0x7FFFFFFF;
    out.push_back(static_cast<char>((x >> 16) & 0xFF));
  }
  return out;
}

std::string fixture_content(bool large) {
  if (large) {
    // The block repeats at a distance of 33,000 bytes, beyond the 32,768 of ordinary Deflate, and
    // the 70,000 zeros allow matches far longer than 258 bytes, so the large content can exercise
    // both extensions of Deflate64.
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
  // Hands out the input in pieces of at most chunk bytes: 20 bytes with a chunk of 7 come as 7, 7,
  // 6 and then empty views, which mark the end of the input. The views point into compressed,
  // which outlives the call.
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
  // Input in tiny pieces (codes and stored blocks split across pieces) and in one piece (the decoder
  // reads bytes ahead, also before a stored block).
  for (const size_t chunk : {size_t{7}, size_t{1} << 20}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
      auto out = inflate_all(DeflateVariant::deflate, zlib_deflate(data, c.level, c.strategy), chunk);
      ASSERT_TRUE(out) << out.error();
      EXPECT_TRUE(*out == data);
    }
  }
  // The stream begins with 50,000 random bytes that hardly shrink, so a cut after 1,000 bytes
  // falls well before its end and must be an error, not a short result.
  auto truncated =
      inflate_all(DeflateVariant::deflate, zlib_deflate(data, 6, Z_DEFAULT_STRATEGY).substr(0, 1000));
  EXPECT_EQ(error_of(truncated), "unexpected end of compressed data");
}

// Writes bits least significant first, and Huffman codes most significant first, as Deflate does.
struct BitWriter {
  std::string out;
  // Holds the count bits not yet written, fewer than 8 between calls. They reach out when the byte
  // is full, so align must come before out is read or appended to directly.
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
    // Sends the highest bit first: code(30, 5) writes 1, 1, 1, 1, 0, while put(30, 5) would write
    // 0, 1, 1, 1, 1.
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
  // Bit 0 says that more blocks follow and the two bits after it select a stored block, which
  // starts on a byte boundary with its length and the length's complement, 40000 and 25535.
  w.put(0, 1);
  w.put(0, 2);
  w.align();
  w.put(40000, 16);
  w.put(40000 ^ 0xFFFF, 16);
  w.out += block;
  w.put(1, 1);
  w.put(1, 2);
  // Symbols 280 to 287 have the fixed 8-bit codes from 11000000 upwards, so 285 is 11000101. The
  // extra values that follow are 40000 - 3 = 39997 and 40000 - 32769 = 7231.
  w.code(0b11000101, 8);  // literal/length symbol 285
  w.put(40000 - 3, 16);
  w.code(30, 5);
  w.put(40000 - 32769, 14);
  w.code(0, 7);  // end of block
  w.align();
  auto out = inflate_all(DeflateVariant::deflate64, w.out, 4096);
  ASSERT_TRUE(out) << out.error();
  EXPECT_TRUE(*out == block + block);
  // Ordinary Deflate reads symbol 285 as length 258 without extra bits and has no distance code
  // 30, so the same bits must not decode.
  EXPECT_FALSE(inflate_all(DeflateVariant::deflate, w.out, 4096).has_value());
}

TEST(ZipReader, ReadsZip64DataDescriptorsAndCentralDirectoryOrder) {
  // z.txt comes first, so a reader that sorted by name would fail. The entries with a descriptor
  // have zero sizes and CRC in their local headers, and the Zip64 entry has 0xFFFFFFFF for its
  // sizes and offset in the directory, so the real values must be found elsewhere.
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
  // One entry over the limit, with distinct names and no data, so the count is the sole thing
  // wrong.
  std::vector<ZipItem> many(kMaxEntries + 1);
  for (size_t i = 0; i < many.size(); ++i) many[i].name = std::to_string(i);
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  // The end record without a comment is 22 bytes, so cutting 5 destroys it. Cutting 40 at the
  // front leaves it intact but makes the recorded offset 40 too large. In the first FF byte the
  // lowest bit marks a last block and the next two, both 1, give block type 3, which is reserved.
  // In the overlap case the record of b.txt points at the local header of a.txt, so both claim the
  // same bytes.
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
  // A name fails once it climbs above its start: a/b/../../c goes to depth 1, 2, 1, 0, 1 and
  // passes, while a/../../x reaches -1. The absolute name and the one with a NUL byte fail as
  // well; the explicit length 7 keeps that NUL in the string.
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
    // A good entry comes first, so the refusal has to work in the middle of an archive. The target
    // is two levels down, out/source, so that the relative escapes would land inside dir, where
    // the checks below can see them.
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
  // 0120777 is the Unix mode of a symbolic link, and the data of such an entry is the link's
  // target. The name with inner dots reduces to b.txt directly in skill.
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
  // In the byte limit case a.txt brings 600 bytes and fits under 1000; b.txt would bring the total
  // to 1200, so the error names b.txt. The encrypted entry is reported by its index 0, while the
  // CRC error carries the entry's name.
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

TEST(ZipReader, ReadsUnflaggedNamesAsUtf8ThenGb18030ThenCp437) {
  constexpr uint16_t kUtf8Flag = 0x0800;
  struct Case {
    const char* name;
    std::string stored;
    uint16_t flags;
    std::string want;
  };
  // 0xBC cannot start a UTF-8 character, so the Windows name falls through to GB18030, where each
  // pair of these bytes is one character. In the CP437 names 0x82 could start a GB18030 pair, but
  // it is followed by a hyphen, a slash or the end, none of which completes one, so it is read as
  // é. With the flag set there is no such fallback: the bad byte becomes U+FFFD.
  const Case cases[] = {
      {"flagged UTF-8", "技能包/SKILL.md", kUtf8Flag, "技能包/SKILL.md"},
      {"unflagged but valid UTF-8 (Info-ZIP, Finder)", "café-skill/", 0, "café-skill/"},
      {"GBK from Windows on a Chinese system", "\xBC\xBC\xC4\xDC\xB0\xFC/SKILL.md", 0, "技能包/SKILL.md"},
      {"CP437 from an older Western tool", "caf\x82-skill/", 0, "café-skill/"},
      {"CP437 before a separator and at the end", "caf\x82/r\x82", 0, "café/ré"},
      {"flagged but ill-formed", "bad\xFF/", kUtf8Flag, "bad\xEF\xBF\xBD/"},
      {"plain ASCII", "skill/run.sh", 0, "skill/run.sh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_entry_name(c.stored, c.flags), c.want);
    auto entries = read_central_directory(
        ZipFile::from_memory(build_zip({{.name = c.stored, .data = "", .flags = c.flags}})));
    ASSERT_TRUE(entries) << entries.error();
    EXPECT_EQ(entries->front().name, c.want);
  }
}

// Sets the process's umask for the guard's lifetime.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

TEST(ZipExtract, KeepsThePermissionBitsOfUnixEntriesOnly) {
  ScopedUmask umask(022);
  constexpr uint16_t kUnix = 0x0300 | 30, kMacOs = 0x1300 | 20, kMsDos = 0x0000 | 20;
  struct Case {
    const char* name;
    uint16_t made_by;
    uint32_t mode;  // the Unix mode as stored in the high half of the external attributes
    unsigned want;
  };
  // Expected modes are the stored permission bits less the umask: 0104755 keeps 0755, and 0101777
  // gives 0777 without 022, so 0755. Where no usable mode exists the default is 0666 without 022,
  // so 0644. The MS-DOS entry has 0x20, octal 040, in the same half, and would end up unreadable
  // for its owner if that were taken as a mode.
  const Case cases[] = {
      {"run.sh", kUnix, 0100755, 0755},
      {"notes.md", kUnix, 0100644, 0644},
      {"private.txt", kUnix, 0100600, 0600},
      {"setuid.sh", kUnix, 0104755, 0755},  // set-id and sticky bits are never kept
      {"sticky.sh", kUnix, 0101777, 0755},  // and the umask applies as to any new file
      {"finder.sh", kMacOs, 0100755, 0755},
      {"link", kUnix, 0120777, 0644},       // a link entry becomes a plain file with the default
      {"windows.bat", kMsDos, 0x20, 0644},  // no Unix attributes: the default
      {"no-mode.sh", kUnix, 0, 0644},
  };
  std::vector<ZipItem> items;
  for (const auto& c : cases)
    items.push_back({.name = std::string("skill/") + c.name,
                     .data = "x",
                     .external_attributes = c.mode << 16,
                     .made_by = c.made_by});
  // A later entry of the same name brings its own permissions.
  items.push_back({.name = "skill/notes.md", .data = "y", .external_attributes = 0100640u << 16});
  TempDir dir;
  write_text(dir / "in.zip", build_zip(items));
  ASSERT_TRUE(extract_zip(dir / "in.zip", dir / "out"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out/skill" / c.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const unsigned want = std::string_view(c.name) == "notes.md" ? 0640 : c.want;
    // The mask 07777 covers the set-id and sticky bits too, so a kept one would show.
    EXPECT_EQ(st.st_mode & 07777, want);
  }
}

TEST(ZipExtract, LeavesOutTheOperatingSystemsOwnFiles) {
  TempDir dir;
  // The name __MACOSX/../../escape would fail the name rule, yet extraction must succeed, so
  // entries to be left out have to be skipped before that rule is applied.
  write_text(dir / "in.zip", build_zip({
                                 {.name = "skill/", .data = ""},
                                 {.name = "skill/SKILL.md", .data = kSkillMd},
                                 {.name = "skill/.DS_Store", .data = "finder"},
                                 {.name = "skill/scripts/._run.sh", .data = "appledouble"},
                                 {.name = "skill/scripts/run.sh", .data = "echo"},
                                 {.name = "__MACOSX/", .data = ""},
                                 {.name = "__MACOSX/skill/._SKILL.md", .data = "appledouble"},
                                 {.name = "__MACOSX/../../escape", .data = "never written"},
                                 {.name = "skill/.env", .data = "kept: only the names above are left out"},
                             }));
  ASSERT_TRUE(extract_zip(dir / "in.zip", dir / "out"));
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "out"))
    files.push_back(fs::relative(entry.path(), dir / "out").string());
  // Directory iteration has no defined order. Folders are listed too, so a stray __MACOSX folder
  // would appear.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"skill", "skill/.env", "skill/SKILL.md", "skill/scripts",
                                             "skill/scripts/run.sh"}));
}

}  // namespace
}  // namespace vorendale::skills_registry::zip
