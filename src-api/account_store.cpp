/*
 * Keeps accounts, phone codes and sessions in memory and answers sign-in, refresh, sign-out and
 * profile changes from there. Accounts and refresh tokens are also written to two files and read
 * back at construction; access tokens, phone codes and model keys end with the process. The three
 * ways to get a session, by password, phone code or refresh token, meet in issue_tokens. One mutex
 * guards the shared state: the public methods take it, while issue_tokens, revoke_all, save and
 * save_sessions expect it to be held already. Slow password hashing is done before it is taken.
 */
#include "account_store.h"

#include <crypt.h>
#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"
#include "private_file.h"

namespace vorendale::api {

namespace {

constexpr std::int64_t kCodeSeconds = 5 * 60;
constexpr int kCodeTries = 5;  // then the code is void, so six digits cannot be guessed
constexpr std::size_t kMaxAvatarChars = 6 * 1024 * 1024;

// Wall-clock time rather than a steady clock, because expiry times are stored in the sessions file
// and must still mean the same after a restart.
std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The default status is 200: an ordinary refusal is told by its code alone, and only session
// failures pass 401.
AccountError refusal(int code, std::string message, int status = 200) {
  return AccountError{code, std::move(message), status};
}

// One answer for an unknown account and for a wrong password, so the reply does not tell which
// account names exist.
AccountError wrong_credentials() { return refusal(100100, "账号或密码错误"); }

// The list under `key` of a state file; empty when the file is missing. A file that cannot be read
// is moved aside first, so that the next write loses nothing it held.
Json read_state_list(const std::filesystem::path& file, const char* key) {
  auto text = files::read_file(file);
  // Only a file that could not be opened because it does not exist counts as a first start. The
  // error carries its reason as text, hence the comparison with the text for ENOENT.
  if (!text && text.error().step == files::IoError::Step::kOpen && text.error().reason == errno_text(ENOENT))
    return Json::array();
  // Read failures and parse failures are folded into one result, so that both, like a file of the
  // wrong shape, take the same path of moving the file aside.
  Result<Json> parsed = text ? parse_json_text(*text) : fail(files::read_failure(text.error()));
  if (!parsed || !parsed->is_object() || !parsed->contains(key) || !(*parsed)[key].is_array()) {
    (void)move_aside(file);
    return Json::array();
  }
  return (*parsed)[key];
}

// A missing field, or one that is not an integer, reads as 0. For expires_at that means long
// expired, so such a session is dropped on reading.
std::int64_t integer_field(const Json& item, const char* key) {
  auto it = item.find(key);
  return it != item.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Looks at every byte instead of stopping at the first difference, so the time taken does not show
// how much of a guess was right. Differences are gathered by OR: '2' against '3' leaves 1 in diff,
// and no later byte can clear it. Only a difference in length returns early.
bool constant_time_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

Result<std::string> hash_password(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // "$y$" selects yescrypt in libxcrypt. The count of 0 takes the library's default cost, and a
  // null buffer makes it fetch its random bytes from the system.
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    return fail("Failed to make a salt");
  // On the heap because crypt_data is tens of kilobytes, a lot for a server thread's stack.
  auto data = std::make_unique<crypt_data>();
  const char* hashed = crypt_r(password.c_str(), salt, data.get());
  // crypt_r may report failure with a string that starts with '*' instead of null. Storing that as
  // a hash would leave an account no password can open.
  if (hashed == nullptr || hashed[0] == '*') return fail("Failed to hash the password");
  return std::string(hashed);
}

bool verify_password(const std::string& password, const std::string& hash) {
  // An empty hash comes from an unknown account, or from one made by phone that has no password
  // yet; neither can be matched by any password.
  if (hash.empty()) return false;
  auto data = std::make_unique<crypt_data>();
  // The stored hash serves as the setting: it holds the method, cost and salt, so the same
  // password gives the same string again, even if the default cost has changed since.
  const char* hashed = crypt_r(password.c_str(), hash.c_str(), data.get());
  return hashed != nullptr && hashed[0] != '*' && constant_time_equal(hashed, hash);
}

// Refresh tokens are stored and looked up by this SHA-256 in hex, so neither memory nor the
// sessions file holds a token that could be presented.
std::string token_hash(const std::string& token) {
  std::unique_ptr<gchar, decltype(&g_free)> hex(
      g_compute_checksum_for_string(G_CHECKSUM_SHA256, token.data(), static_cast<gssize>(token.size())),
      &g_free);
  return hex ? std::string(hex.get()) : std::string();
}

AccountStore::AccountStore(std::filesystem::path accounts_file, std::filesystem::path sessions_file)
    : file_(std::move(accounts_file)), sessions_file_(std::move(sessions_file)) {
  read_accounts();
  read_sessions();
}

void AccountStore::read_accounts() {
  // Entries without an account name are skipped, and of two with the same name the later one wins.
  // The next save writes only what was kept here.
  for (const auto& item : read_state_list(file_, "accounts")) {
    Account a;
    a.account = string_field(item, "account");
    if (a.account.empty()) continue;
    a.password_hash = string_field(item, "password_hash");
    a.mobile = string_field(item, "mobile");
    a.nickname = string_field(item, "nickname");
    a.avatar = string_field(item, "avatar");
    a.invite_code = string_field(item, "invite_code");
    a.last_login_time = integer_field(item, "last_login_time");
    accounts_[a.account] = a;
  }
}

void AccountStore::read_sessions() {
  const auto now = now_seconds();
  for (const auto& item : read_state_list(sessions_file_, "refresh_tokens")) {
    Token token{string_field(item, "account"), integer_field(item, "expires_at")};
    const std::string hash = string_field(item, "token_sha256");
    // A token expires at the very second of expires_at, here as in refresh and authenticate.
    // Expired ones are not loaded, so they leave the file at the next save_sessions.
    if (token.account.empty() || hash.empty() || token.expires_at <= now) continue;
    refresh_[hash] = token;
  }
}

// Applies to tokens issued from now on; those already given out keep the expiry time they were
// stored with.
void AccountStore::set_lifetimes(TokenLifetimes lifetimes) {
  std::lock_guard lock(mutex_);
  lifetimes_ = lifetimes;
}

TokenLifetimes AccountStore::lifetimes() const {
  std::lock_guard lock(mutex_);
  return lifetimes_;
}

// Writes the whole list from memory each time. Callers change accounts_ first and then save, so a
// caller that must not keep an unsaved change has to undo it when this fails.
Result<void> AccountStore::save() {
  Json list = Json::array();
  for (const auto& [name, a] : accounts_) {
    list.push_back(Json{{"account", a.account},
                        {"password_hash", a.password_hash},
                        {"mobile", a.mobile},
                        {"nickname", a.nickname},
                        {"avatar", a.avatar},
                        {"invite_code", a.invite_code},
                        {"last_login_time", a.last_login_time}});
  }
  return write_private_file(file_, dump_json(Json{{"accounts", list}}));
}

Result<void> AccountStore::save_sessions() {
  Json list = Json::array();
  for (const auto& [hash, token] : refresh_) {
    list.push_back(
        Json{{"account", token.account}, {"expires_at", token.expires_at}, {"token_sha256", hash}});
  }
  return write_private_file(sessions_file_, dump_json(Json{{"refresh_tokens", list}}));
}

// What a client may see of an account; the password hash is left out on purpose of this separate
// form. The invite code is given under both spellings of its name.
Json AccountStore::user_json(const Account& a) const {
  return Json{{"account", a.account},
              {"mobile", a.mobile},
              {"nickname", a.nickname},
              {"avatar", a.avatar},
              {"invite_code", a.invite_code},
              {"inviteCode", a.invite_code},
              {"last_login_time", a.last_login_time}};
}

// The order decides what a failure leaves behind: the account file is written first, then the
// refresh token, and the access token is entered only when both writes succeeded. If the sessions
// file cannot be written, the new refresh token is taken back, so no client gets a token a restart
// would forget. Expired tokens of all accounts are cleared here, which keeps the maps from growing
// with old sessions.
AccountResult<Json> AccountStore::issue_tokens(Account& a) {
  const auto now = now_seconds();
  std::erase_if(access_, [now](const auto& item) { return item.second.expires_at <= now; });
  std::erase_if(refresh_, [now](const auto& item) { return item.second.expires_at <= now; });
  a.last_login_time = now;
  if (auto saved = save(); !saved) return std::unexpected(refusal(100500, saved.error()));
  const std::string access = random_hex(32);
  const std::string refresh = random_hex(32);
  const std::string refresh_key = token_hash(refresh);
  // The map key is the hash, while the token itself goes out once in the reply. With now at 1000
  // and a lifetime of 600, the entry expires at 1600.
  refresh_[refresh_key] = Token{a.account, now + lifetimes_.refresh_seconds};
  if (auto saved = save_sessions(); !saved) {
    refresh_.erase(refresh_key);
    return std::unexpected(refusal(100500, saved.error()));
  }
  access_[access] = Token{a.account, now + lifetimes_.access_seconds};
  return Json{{"access_token", access},
              {"refresh_token", refresh},
              {"token_type", "Bearer"},
              {"expires_in", lifetimes_.access_seconds},
              {"refresh_expires_in", lifetimes_.refresh_seconds},
              {"user", user_json(a)}};
}

// Ends every session of the account, not just one. The name is taken by reference, so it must not
// point into an entry of either map, which the erasing would destroy.
AccountResult<void> AccountStore::revoke_all(const std::string& account) {
  std::erase_if(access_, [&](const auto& item) { return item.second.account == account; });
  std::erase_if(refresh_, [&](const auto& item) { return item.second.account == account; });
  // Revoked in memory either way; a write that fails would bring the sessions back at a restart.
  if (auto saved = save_sessions(); !saved) return std::unexpected(refusal(100500, saved.error()));
  return {};
}

AccountResult<void> AccountStore::register_account(const std::string& account, const std::string& password,
                                                   const std::string& mobile, const std::string& nickname,
                                                   const std::string& invite_code) {
  // The limits on names and passwords count bytes, so a character outside ASCII uses up more than
  // one.
  if (account.empty() || account.size() > 64)
    return std::unexpected(refusal(100001, "账号长度需为 1 到 64 个字符"));
  if (password.size() < 6) return std::unexpected(refusal(100001, "密码至少需要 6 个字符"));
  if (password.size() > 256) return std::unexpected(refusal(100001, "密码过长"));
  auto hash = hash_password(password);
  if (!hash) return std::unexpected(refusal(100500, hash.error()));
  std::lock_guard lock(mutex_);
  // Checked under the same lock that inserts, so two registrations of one name cannot both
  // succeed. The hash is already made by then and is simply dropped when the name is taken.
  if (accounts_.contains(account)) return std::unexpected(refusal(100101, "账号已存在"));
  accounts_[account] =
      Account{account, *hash, mobile, nickname.empty() ? account : nickname, "", invite_code, 0};
  if (auto saved = save(); !saved) {
    accounts_.erase(account);
    return std::unexpected(refusal(100500, saved.error()));
  }
  return {};
}

AccountResult<Json> AccountStore::login_password(const std::string& account, const std::string& password) {
  std::string hash;
  {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(account);
    if (it != accounts_.end()) hash = it->second.password_hash;
  }
  // Hashing happens outside the lock: it is slow on purpose.
  if (!verify_password(password, hash)) return std::unexpected(wrong_credentials());
  // The lock was released during hashing, so the account is looked up again; the earlier iterator
  // could not be trusted to be valid still.
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::unexpected(wrong_credentials());
  return issue_tokens(it->second);
}

AccountResult<std::string> AccountStore::send_code(const std::string& mobile) {
  if (mobile.empty() || mobile.size() > 32) return std::unexpected(refusal(100001, "手机号格式不正确"));
  const std::string hex = random_hex(4);
  // The remainder is padded to six digits: 7 becomes "000007". login_code compares text, so the
  // leading zeros count.
  const std::string code = fmt::format("{:06}", std::stoul(hex, nullptr, 16) % 1000000);
  std::lock_guard lock(mutex_);
  // A new request replaces the earlier code for the number and starts its wrong tries at 0, so
  // only the latest code works.
  codes_[mobile] = Code{code, now_seconds() + kCodeSeconds, 0};
  return code;
}

AccountResult<Json> AccountStore::login_code(const std::string& mobile, const std::string& code) {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(mobile);
  // A code still works in its last second: sent at 1000, it is accepted at 1300 and refused from
  // 1301.
  if (it == codes_.end() || it->second.expires_at < now_seconds() ||
      !constant_time_equal(it->second.code, code)) {
    // Each failed try raises the count, and the fifth removes the code, after which even the right
    // digits are refused. An expired code counts tries too and gives the same answer, so the reply
    // does not tell the cases apart.
    if (it != codes_.end() && ++it->second.wrong_tries >= kCodeTries) codes_.erase(it);
    return std::unexpected(refusal(100103, "验证码错误或已过期"));
  }
  // The code is spent before the account is looked up, so it cannot serve twice even if the
  // sign-in fails further down.
  codes_.erase(it);
  Account* found = nullptr;
  for (auto& [name, a] : accounts_) {
    if (a.mobile == mobile) found = &a;
  }
  if (found == nullptr) {
    // A first sign-in by phone makes the account, named by its number, without a password.
    Account fresh{mobile, "", mobile, mobile, "", "", 0};
    // Reached when no account has this mobile, yet one is already named like it. It is refused
    // rather than overwritten.
    if (accounts_.contains(mobile)) return std::unexpected(refusal(100101, "账号已存在"));
    found = &(accounts_[mobile] = fresh);
  }
  return issue_tokens(*found);
}

AccountResult<Json> AccountStore::refresh(const std::string& refresh_token) {
  std::lock_guard lock(mutex_);
  auto it = refresh_.find(token_hash(refresh_token));
  if (it == refresh_.end() || it->second.expires_at <= now_seconds()) {
    if (it != refresh_.end()) refresh_.erase(it);
    return std::unexpected(refusal(100402, "登录状态已失效，请重新登录", 401));
  }
  // A copy, since the next line destroys the entry; it gives the account's name and can be put
  // back if issuing fails.
  const auto used = *it;
  refresh_.erase(it);  // a refresh token is used once
  auto a = accounts_.find(used.second.account);
  if (a == accounts_.end()) return std::unexpected(refusal(100402, "登录状态已失效，请重新登录", 401));
  auto tokens = issue_tokens(a->second);
  if (!tokens) refresh_.insert(used);  // nothing was stored: the old token still serves
  return tokens;
}

// A token with no entry counts as signed out already, so repeating a sign-out succeeds. Otherwise
// the token only identifies the account, whose sessions then all end.
AccountResult<void> AccountStore::logout(const std::string& refresh_token) {
  std::lock_guard lock(mutex_);
  auto it = refresh_.find(token_hash(refresh_token));
  if (it == refresh_.end()) return {};
  const std::string account = it->second.account;  // revoking erases the entry
  return revoke_all(account);
}

AccountResult<std::string> AccountStore::authenticate(const std::string& authorization) const {
  constexpr std::string_view kBearer = "Bearer ";
  if (!authorization.starts_with(kBearer)) return std::unexpected(refusal(100401, "未登录或登录已过期", 401));
  std::lock_guard lock(mutex_);
  auto it = access_.find(authorization.substr(kBearer.size()));
  // The account must still exist as well, so a live token alone is not enough. A missing, unknown
  // or expired token gives the same 401.
  if (it == access_.end() || it->second.expires_at <= now_seconds() ||
      !accounts_.contains(it->second.account)) {
    return std::unexpected(refusal(100401, "未登录或登录已过期", 401));
  }
  return it->second.account;
}

AccountResult<Json> AccountStore::user(const std::string& account) const {
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::unexpected(refusal(100401, "未登录或登录已过期", 401));
  return user_json(it->second);
}

// An empty or missing field means "leave as it is", so a client can send the nickname or the
// avatar alone. The checks come before the lock, and a failed write restores the whole former
// account, keeping memory in step with the file.
AccountResult<Json> AccountStore::update_profile(const std::string& account, const Json& body) {
  const std::string nickname = string_field(body, "nickname");
  const std::string avatar = string_field(body, "avatar_data");
  if (nickname.size() > 64) return std::unexpected(refusal(100001, "昵称过长"));
  // The limit is on the data URL's text, 6291456 characters; as base64 that holds about 4.5 MiB of
  // image.
  if (avatar.size() > kMaxAvatarChars) return std::unexpected(refusal(100001, "头像图片过大，请更换后重试"));
  if (!avatar.empty() && !avatar.starts_with("data:image/"))
    return std::unexpected(refusal(100001, "头像格式不正确"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::unexpected(refusal(100401, "未登录或登录已过期", 401));
  Account before = it->second;
  if (!nickname.empty()) it->second.nickname = nickname;
  if (!avatar.empty()) it->second.avatar = avatar;
  if (auto saved = save(); !saved) {
    it->second = before;
    return std::unexpected(refusal(100500, saved.error()));
  }
  return user_json(it->second);
}

AccountResult<void> AccountStore::change_password(const std::string& account, const std::string& old_password,
                                                  const std::string& new_password,
                                                  const std::string& confirm) {
  if (new_password != confirm) return std::unexpected(refusal(100104, "两次输入的密码不一致"));
  if (new_password.size() < 6) return std::unexpected(refusal(100001, "密码至少需要 6 个字符"));
  if (new_password.size() > 256) return std::unexpected(refusal(100001, "密码过长"));
  std::string hash;
  {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(account);
    if (it != accounts_.end()) hash = it->second.password_hash;
  }
  // An unknown account leaves the hash empty and fails here like a wrong password. Both this check
  // and the new hash run without the lock.
  if (!verify_password(old_password, hash)) return std::unexpected(wrong_credentials());
  auto fresh = hash_password(new_password);
  if (!fresh) return std::unexpected(refusal(100500, fresh.error()));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::unexpected(wrong_credentials());
  const std::string before = it->second.password_hash;
  it->second.password_hash = *fresh;
  if (auto saved = save(); !saved) {
    it->second.password_hash = before;
    return std::unexpected(refusal(100500, saved.error()));
  }
  // Sessions end only once the new password is in the file; a failed save returns earlier and
  // leaves them running. Whoever changed the password has to sign in again as well.
  return revoke_all(account);
}

// Made at the first request and then reused for as long as the process runs. save does not write
// it, so a restart gives the account a new key.
std::string AccountStore::model_key(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto& key = model_keys_[account];
  if (key.empty()) key = "standin-" + random_hex(16);
  return key;
}

// Lists each number's latest unused code by mobile, without checking expiry: an expired code stays
// until it is replaced or used up by wrong tries.
Json AccountStore::pending_codes() const {
  std::lock_guard lock(mutex_);
  Json out = Json::object();
  for (const auto& [mobile, code] : codes_) out[mobile] = code.code;
  return out;
}

}  // namespace vorendale::api
