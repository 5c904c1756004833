#pragma once
// The stand-in account service: accounts registered here (passwords kept only as salted yescrypt
// hashes in a 0600 file of the data folder), random bearer tokens with configurable lifetimes, and
// SMS codes that are printed on the console instead of being sent. Access tokens live in memory;
// refresh tokens are also kept, as SHA-256 hashes, in a 0600 sessions file, so a signed-in user
// stays signed in across restarts until the token expires or is revoked.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "http_json.h"

namespace vorendale::api {

// A refusal of the service: its envelope code, its message and the HTTP status it travels with.
struct AccountError {
  int code = 0;
  std::string message;
  int status = 200;
};

template <class T>
using AccountResult = std::expected<T, AccountError>;

struct TokenLifetimes {
  std::int64_t access_seconds = 7200;
  std::int64_t refresh_seconds = 30 * 24 * 3600;
};

class AccountStore {
 public:
  // `accounts_file` holds the accounts, `sessions_file` the refresh tokens; both are read now (a
  // missing file is empty, an unreadable one is moved aside).
  AccountStore(std::filesystem::path accounts_file, std::filesystem::path sessions_file);

  void set_lifetimes(TokenLifetimes lifetimes);
  TokenLifetimes lifetimes() const;

  AccountResult<void> register_account(const std::string& account, const std::string& password,
                                       const std::string& mobile, const std::string& nickname,
                                       const std::string& invite_code);
  AccountResult<Json> login_password(const std::string& account, const std::string& password);
  // Makes a code for the number, valid 5 minutes, and gives it (the caller prints it).
  AccountResult<std::string> send_code(const std::string& mobile);
  AccountResult<Json> login_code(const std::string& mobile, const std::string& code);
  AccountResult<Json> refresh(const std::string& refresh_token);
  // Revokes every session of the token's account; an unknown token changes nothing.
  AccountResult<void> logout(const std::string& refresh_token);
  // The account of a valid "Bearer <token>" header.
  AccountResult<std::string> authenticate(const std::string& authorization) const;
  AccountResult<Json> user(const std::string& account) const;
  AccountResult<Json> update_profile(const std::string& account, const Json& body);
  AccountResult<void> change_password(const std::string& account, const std::string& old_password,
                                      const std::string& new_password, const std::string& confirm);
  // The per-account model key of the bootstrap.
  std::string model_key(const std::string& account);
  // The SMS codes not yet used, by number (test controls only).
  Json pending_codes() const;

 private:
  struct Account {
    std::string account;
    std::string password_hash;  // crypt(3) text; empty for accounts made by SMS sign-in
    std::string mobile;
    std::string nickname;
    std::string avatar;
    std::string invite_code;
    std::int64_t last_login_time = 0;
  };
  struct Token {
    std::string account;
    std::int64_t expires_at = 0;  // seconds since the epoch
  };
  struct Code {
    std::string code;
    std::int64_t expires_at = 0;
    int wrong_tries = 0;
  };

  Json user_json(const Account& a) const;
  AccountResult<Json> issue_tokens(Account& a);                // mutex held
  Result<void> save();                                         // mutex held
  Result<void> save_sessions();                                // mutex held
  AccountResult<void> revoke_all(const std::string& account);  // mutex held
  void read_accounts();
  void read_sessions();

  std::filesystem::path file_;
  std::filesystem::path sessions_file_;
  mutable std::mutex mutex_;
  TokenLifetimes lifetimes_;
  std::map<std::string, Account> accounts_;
  std::map<std::string, Token> access_;
  std::map<std::string, Token> refresh_;  // by the SHA-256 of the token, never the token itself
  std::map<std::string, Code> codes_;
  std::map<std::string, std::string> model_keys_;
};

// Hashes a password with a fresh salt (yescrypt). Errors carry the library's reason.
Result<std::string> hash_password(const std::string& password);
bool verify_password(const std::string& password, const std::string& hash);
// The SHA-256 of a token as lower-case hex: tokens are 256 random bits, so no salt or stretching.
std::string token_hash(const std::string& token);

}  // namespace vorendale::api
