/*
 * Drives the account service over its HTTP routes: registration, password and phone-code sign-in,
 * token refresh, logout, password change and the client bootstrap. Most tests register an account
 * of their own, sign in through the fixture helpers and pass the reply's `data` object on as the
 * token set. Token lifetimes are switched through a test route, so expiry is reached without
 * waiting. Persistence is checked by restarting the service or by opening an `AccountStore`
 * directly on its files, and the last test uses a store alone.
 */
#include <sys/stat.h>

#include "api_fixture.h"

namespace vorendale::api::testing {
namespace {

class AccountRoutes : public ApiFixture {
 protected:
  Reply login(const std::string& account, const std::string& password) {
    return post("/tarnwick/auth/login", Json{{"login_type", "account_password"},
                                             {"account", account},
                                             {"password", password},
                                             {"client_app", "vorendale"},
                                             {"client_version", "1.6.14"},
                                             {"platform", "linux"},
                                             {"device_id", "d"}});
  }
  Reply register_account(const std::string& account, const std::string& password) {
    return post("/tarnwick/auth/register",
                Json{{"account", account}, {"password", password}, {"client_app", "vorendale"}});
  }
  // Takes the `data` object of a sign-in or refresh reply, not the whole reply.
  static httplib::Headers bearer(const Json& tokens) {
    return {{"Authorization", "Bearer " + tokens["access_token"].get<std::string>()}};
  }
};

TEST_F(AccountRoutes, RegisterSignInAndUseTheAccount) {
  EXPECT_EQ(register_account("ada", "correct horse").json,
            (Json{{"code", 0}, {"message", "ok"}, {"data", nullptr}}));
  // The name is taken, so a different password does not help.
  EXPECT_EQ(register_account("ada", "another one").json["code"], 100101);

  auto wrong = login("ada", "wrong password");
  // A failed sign-in still answers HTTP 200; the refusal is in `code`. An unknown account gets the
  // same code as a wrong password, so the reply does not reveal which names exist.
  EXPECT_EQ(wrong.status, 200);
  EXPECT_EQ(wrong.json["code"], 100100);
  EXPECT_EQ(login("nobody", "correct horse").json["code"], 100100);

  auto signed_in = login("ada", "correct horse");
  ASSERT_EQ(signed_in.json["code"], 0);
  const Json tokens = signed_in.json["data"];
  EXPECT_EQ(tokens["token_type"], "Bearer");
  EXPECT_EQ(tokens["user"]["account"], "ada");
  EXPECT_GT(tokens["expires_in"].get<int>(), 0);
  EXPECT_NE(tokens["access_token"], tokens["refresh_token"]);

  auto me = get("/tarnwick/auth/me", bearer(tokens));
  EXPECT_EQ(me.json["data"]["account"], "ada");
  auto profile = post("/tarnwick/auth/profile", Json{{"nickname", "Ada L."}}, bearer(tokens));
  EXPECT_EQ(profile.json["data"]["nickname"], "Ada L.");

  auto boot = get("/tarnwick/client/bootstrap", bearer(tokens)).json["data"];
  const Json text = boot["models"]["groups"]["text"];
  ASSERT_GE(text.size(), 2u);
  EXPECT_NE(text[0]["model_code"].get<std::string>().find("claude"), std::string::npos);
  EXPECT_FALSE(boot["models"]["groups"]["image"].empty());
  EXPECT_FALSE(boot["models"]["tokens"][0]["api_key"].get<std::string>().empty());
  // With nothing to offer, the routes still answer with their usual wrapper: an empty list here, a
  // null record below.
  EXPECT_EQ(get("/tarnwick/skills/available", bearer(tokens)).json["data"],
            (Json{{"skills", Json::array()}}));
  EXPECT_EQ(get("/tarnwick/package-release/latest?platform=linux&arch=x86_64", bearer(tokens)).json["data"],
            (Json{{"record", nullptr}}));

  // The password is stored only as a salted hash, in a file only its owner may read.
  const auto file = home() / ".vorendale" / "standin-accounts.json";
  const std::string stored = read_text(file);
  EXPECT_EQ(stored.find("correct horse"), std::string::npos);
  // `$y$` is the prefix that crypt gives yescrypt hashes.
  EXPECT_NE(stored.find("$y$"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits from `st_mode` and leaves the permissions; 0600 is read and
  // write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AccountRoutes, RefreshRotatesTokensAndExpiredOnesAreRefused) {
  register_account("bo", "secret-1");
  // A lifetime of 0 makes the access token expire as it is issued.
  ASSERT_EQ(post("/__test/config", Json{{"accessTokenSeconds", 0}}).json["success"], true);
  const Json first = login("bo", "secret-1").json["data"];
  EXPECT_EQ(first["expires_in"], 0);

  auto expired = get("/tarnwick/auth/me", bearer(first));
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.json["code"], 100401);
  // A token that was never issued and a missing header are both refused with 401, like the expired
  // one.
  EXPECT_EQ(get("/tarnwick/client/bootstrap", {{"Authorization", "Bearer made-up"}}).status, 401);
  EXPECT_EQ(get("/tarnwick/client/bootstrap").status, 401);

  // The longer lifetime is set before refreshing so that the new access token is usable. The
  // refresh token from the first sign-in still works although its access token has expired.
  post("/__test/config", Json{{"accessTokenSeconds", 3600}});
  auto refreshed = post("/tarnwick/auth/refresh", Json{{"refresh_token", first["refresh_token"]}});
  ASSERT_EQ(refreshed.json["code"], 0);
  const Json second = refreshed.json["data"];
  EXPECT_EQ(get("/tarnwick/auth/me", bearer(second)).json["code"], 0);

  // A refresh token serves once; an unknown one is refused the same way.
  for (const Json& token : {first["refresh_token"], Json("made-up")}) {
    auto again = post("/tarnwick/auth/refresh", Json{{"refresh_token", token}});
    EXPECT_EQ(again.status, 401);
    EXPECT_EQ(again.json["code"], 100402);
  }

  post("/__test/config", Json{{"refreshTokenSeconds", 0}});
  const Json short_lived = login("bo", "secret-1").json["data"];
  EXPECT_EQ(post("/tarnwick/auth/refresh", Json{{"refresh_token", short_lived["refresh_token"]}}).status,
            401);
}

TEST_F(AccountRoutes, LogoutAndPasswordChangeRevokeTheSession) {
  register_account("cy", "first-pass");
  const Json tokens = login("cy", "first-pass").json["data"];
  EXPECT_EQ(post("/tarnwick/auth/logout", Json{{"refresh_token", tokens["refresh_token"]}}, bearer(tokens))
                .json["code"],
            0);
  // Logout ends the whole session: the access token stops working before its lifetime is over, and
  // the refresh token goes with it.
  EXPECT_EQ(get("/tarnwick/auth/me", bearer(tokens)).status, 401);
  EXPECT_EQ(post("/tarnwick/auth/refresh", Json{{"refresh_token", tokens["refresh_token"]}}).status, 401);

  // A second session is needed because logout ended the first; the password change must revoke
  // this one.
  const Json again = login("cy", "first-pass").json["data"];
  auto change = [&](const char* old_password, const char* fresh, const char* confirm) {
    return post("/tarnwick/auth/change-password", Json{{"account", "cy"},
                                                       {"old_password", old_password},
                                                       {"new_password", fresh},
                                                       {"new_password_confirm", confirm}})
        .json["code"];
  };
  // Each refused call has one thing wrong: first the confirmation differs, then the old password
  // is wrong. The third call still succeeds with "first-pass", which shows that the refusals
  // changed nothing.
  EXPECT_EQ(change("first-pass", "second-pass", "other"), 100104);
  EXPECT_EQ(change("not-it", "second-pass", "second-pass"), 100100);
  EXPECT_EQ(change("first-pass", "second-pass", "second-pass"), 0);
  EXPECT_EQ(get("/tarnwick/auth/me", bearer(again)).status, 401);
  EXPECT_EQ(login("cy", "first-pass").json["code"], 100100);
  EXPECT_EQ(login("cy", "second-pass").json["code"], 0);
}

TEST_F(AccountRoutes, SessionsOutliveARestartUntilRevokedOrExpired) {
  register_account("gu", "stay-signed-in");
  const Json first = login("gu", "stay-signed-in").json["data"];
  // The order matters: `first` was issued with the normal lifetime, and only the session after
  // this switch is expired from the start.
  post("/__test/config", Json{{"refreshTokenSeconds", 0}});
  const Json expired = login("gu", "stay-signed-in").json["data"];
  restart();

  // After the restart this token can be recognised only from what was stored on disk.
  auto refreshed = post("/tarnwick/auth/refresh", Json{{"refresh_token", first["refresh_token"]}});
  ASSERT_EQ(refreshed.json["code"], 0) << refreshed.body;
  const Json second = refreshed.json["data"];
  EXPECT_EQ(get("/tarnwick/auth/me", bearer(second)).json["data"]["account"], "gu");
  EXPECT_EQ(post("/tarnwick/auth/refresh", Json{{"refresh_token", expired["refresh_token"]}}).status, 401);

  // The tokens are kept only as hashes, in a file only its owner may read.
  const auto file = home() / ".vorendale" / "standin-sessions.json";
  // Read after the refresh, so the file is checked against the old and the new session's tokens.
  const std::string stored = read_text(file);
  for (const Json& token : {first["refresh_token"], second["refresh_token"], second["access_token"]})
    EXPECT_EQ(stored.find(token.get<std::string>()), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_EQ(post("/tarnwick/auth/logout", Json{{"refresh_token", second["refresh_token"]}}, bearer(second))
                .json["code"],
            0);
  restart();
  // One token was spent by the refresh and the other revoked by logout; a restart must bring
  // neither back.
  for (const Json& token : {first["refresh_token"], second["refresh_token"]}) {
    auto refused = post("/tarnwick/auth/refresh", Json{{"refresh_token", token}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json["code"], 100402);
  }
}

TEST_F(AccountRoutes, PhoneCodeSignInCreatesTheAccountOnce) {
  EXPECT_EQ(
      post("/tarnwick/auth/send-code", Json{{"mobile", "13800000000"}, {"biz_type", "login"}}).json["code"],
      0);
  // The test route hands out the code that would otherwise go to the phone.
  const std::string code = get("/__test/sms-codes").json["codes"]["13800000000"];
  ASSERT_EQ(code.size(), 6u);
  auto phone_login = [&](const std::string& c) {
    return post("/tarnwick/auth/login",
                Json{{"login_type", "phone_code"}, {"mobile", "13800000000"}, {"code", c}});
  };
  // The guess must differ from the real code: "000000" normally, "111111" if the code happens to
  // be "000000". This one miss does not void the code, as the next sign-in shows.
  EXPECT_EQ(phone_login(code == "000000" ? "111111" : "000000").json["code"], 100103);
  auto signed_in = phone_login(code);
  ASSERT_EQ(signed_in.json["code"], 0);
  EXPECT_EQ(signed_in.json["data"]["user"]["mobile"], "13800000000");
  EXPECT_EQ(phone_login(code).json["code"], 100103);  // a code serves once

  // Five wrong guesses void the code.
  post("/tarnwick/auth/send-code", Json{{"mobile", "13800000000"}, {"biz_type", "login"}});
  // A new code is needed because the first was spent by signing in.
  const std::string second = get("/__test/sms-codes").json["codes"]["13800000000"];
  const std::string wrong = second == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(phone_login(wrong).json["code"], 100103);
  // Even the right code is refused now, with the same answer as a wrong one.
  EXPECT_EQ(phone_login(second).json["code"], 100103);
}

TEST_F(AccountRoutes, BootstrapNamesTheVendorAndCanWithholdTextModelsInTests) {
  register_account("ed", "models-1");
  register_account("fay", "models-2");
  // The switch names one account, so "ed" serves as the comparison that keeps its text models.
  ASSERT_EQ(post("/__test/config", Json{{"withoutTextModels", "fay"}}).json["success"], true);
  post("/__test/reset", Json::object());  // an account's switch outlives the reset

  const Json ed =
      get("/tarnwick/client/bootstrap", bearer(login("ed", "models-1").json["data"])).json["data"];
  EXPECT_EQ(ed["models"]["vendor"]["vendor_code"], "standin");
  EXPECT_EQ(ed["models"]["vendor"]["name"], "Vorendale stand-in");
  EXPECT_EQ(ed["models"]["groups"]["text"].size(), 2u);

  const Json fay =
      get("/tarnwick/client/bootstrap", bearer(login("fay", "models-2").json["data"])).json["data"];
  // The group stays present as an empty array, both here and under the token, and the image models
  // are untouched.
  EXPECT_EQ(fay["models"]["groups"]["text"], Json::array());
  EXPECT_EQ(fay["models"]["tokens"][0]["groups"]["text"], Json::array());
  EXPECT_FALSE(fay["models"]["groups"]["image"].empty());
}

TEST_F(AccountRoutes, AccountsSurviveARestartOfTheStore) {
  register_account("di", "keep-me-1");
  // A second store over the same files can know the account only if registration has already
  // written it to disk.
  AccountStore reread(home() / ".vorendale" / "standin-accounts.json",
                      home() / ".vorendale" / "standin-sessions.json");
  EXPECT_TRUE(reread.login_password("di", "keep-me-1").has_value());
  // A wrong password still fails, so the success above comes from a real check of the stored hash.
  EXPECT_EQ(reread.login_password("di", "nope").error().code, 100100);
}

TEST(AccountStore, AnUnreadableFileIsKeptAsideNotOverwritten) {
  TempDir dir;
  // The text is cut off after the brace and does not parse as JSON.
  write_text(dir / "accounts.json", "{broken");
  AccountStore store(dir / "accounts.json", dir / "sessions.json");
  // Registering must work despite the broken file, and it makes the store save accounts of its
  // own.
  ASSERT_TRUE(store.register_account("ed", "fresh-pass", "", "", "").has_value());
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // The rest of the name varies, so the copy is found by its prefix; exactly one must exist,
    // with the original text intact.
    if (entry.path().filename().string().starts_with("accounts.json.unreadable-")) {
      ++kept;
      EXPECT_EQ(read_text(entry.path()), "{broken");
    }
  }
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace vorendale::api::testing
