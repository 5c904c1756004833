// /tarnwick: the account service, answered locally in the service's envelope {code, message, data}.
#include <cstdio>

#include <fmt/format.h>

#include "api_context.h"

namespace vorendale::api {

namespace {

// Two results travel in each reply: the HTTP status and the envelope's own code, where 0 means
// success. They are independent, so a refusal may well arrive with HTTP 200 and a client has to
// read the code.
void reply_envelope(httplib::Response& res, int status, int code, std::string_view message, Json data) {
  reply_json(res, status, Json{{"code", code}, {"message", message}, {"data", std::move(data)}});
}

void reply_data(httplib::Response& res, Json data) { reply_envelope(res, 200, 0, "ok", std::move(data)); }

void reply_refusal(httplib::Response& res, const AccountError& error) {
  reply_envelope(res, error.status, error.code, error.message, nullptr);
}

// The common end of the handlers that call the store: an error becomes a refusal, otherwise
// on_value writes the reply. on_value takes no argument so that results without a value fit too;
// the callers' lambdas capture the result and may dereference it, since they run only on success.
template <class T, class OnValue>
void answer(httplib::Response& res, const AccountResult<T>& result, OnValue on_value) {
  if (!result) return reply_refusal(res, result.error());
  on_value();
}

// Builds what a client needs after sign-in: its user, the models it may pick, and where and with
// which key to call them. The base URL points back at this server's own port, so model calls land
// here as well.
Json bootstrap(ApiContext& ctx, const std::string& account, const Json& user) {
  const std::string base = fmt::format("http://localhost:{}", ctx.origins.port);
  // Both conditions must hold: outside test mode the text models are listed whatever the test
  // settings say for the account.
  const bool without_text = ctx.options.test_mode && ctx.tests.withholds_text_models(account);
  // Json::array is spelled out because nlohmann's JSON turns a brace list of string-keyed pairs
  // into an object. Withheld models give an empty list, so the "text" group is present in either
  // case.
  const Json text =
      without_text
          ? Json::array()
          : Json::array(
                {{{"id", 1}, {"model_code", "claude-sonnet-4-5"}, {"model_name", "Claude Sonnet 4.5"}},
                 {{"id", 2}, {"model_code", "standin-writer"}, {"model_name", "Stand-in Writer"}}});
  const Json image =
      Json::array({{{"id", 3}, {"model_code", "standin-painter"}, {"model_name", "Stand-in Painter"}}});
  const Json groups = {{"text", text}, {"image", image}};
  // The store returns the same key for an account while the server runs, so repeated bootstraps
  // agree. It appears twice below, in the token entry and in the plain key list.
  const std::string key = ctx.accounts.model_key(account);
  return Json{
      {"user", user},
      {"models",
       {{"groups", groups},
        {"tokens", Json::array({{{"api_key", key}, {"expire_time", 4102444800LL}, {"groups", groups}}})},
        {"api_keys", Json::array({key})},
        {"base_url", base},
        {"vendor",
         {{"vendor_code", "standin"},
          {"name", "Vorendale stand-in"},
          {"base_url", base},
          {"api_config", Json::object()}}}}}};
}

}  // namespace

// The handlers keep references to the context and its store, so both must outlive the router's use
// of them. The two helper lambdas are copied into the handlers that need them.
void install_account_routes(Router& router) {
  ApiContext& ctx = router.context();
  AccountStore& store = ctx.accounts;

  // Runs `then` with the signed-in account, or answers 401.
  auto with_account = [&store](const httplib::Request& req, httplib::Response& res, auto then) {
    auto account = store.authenticate(req.get_header_value("Authorization"));
    if (!account) return reply_refusal(res, account.error());
    then(*account);
  };
  // An empty return means the 400 reply is already written, so the handler must return at once and
  // leave the response alone. JSON that parses but is not an object, such as a list, is refused
  // too.
  auto body_or_refuse = [](const httplib::Request& req, httplib::Response& res) -> std::optional<Json> {
    auto body = parse_body(req);
    if (!body || !body->is_object()) {
      reply_envelope(res, 400, 100001, "请求格式不正确", nullptr);
      return std::nullopt;
    }
    return *body;
  };

  router.post("/tarnwick/auth/register", [&store, body_or_refuse](const httplib::Request& req,
                                                                  httplib::Response& res) {
    auto body = body_or_refuse(req, res);
    if (!body) return;
    auto done = store.register_account(string_field(*body, "account"), string_field(*body, "password"),
                                       string_field(*body, "mobile"), string_field(*body, "nickname"),
                                       string_field(*body, "invite_code"));
    answer(res, done, [&] { reply_data(res, nullptr); });
  });

  router.post(
      "/tarnwick/auth/login", [&store, body_or_refuse](const httplib::Request& req, httplib::Response& res) {
        auto body = body_or_refuse(req, res);
        if (!body) return;
        const std::string type = string_field(*body, "login_type");
        // Starts out as the refusal for an unsupported login type. Only the two known types
        // replace it, so any other value, or none, reaches answer as an error without touching the
        // store.
        AccountResult<Json> tokens = std::unexpected(AccountError{100001, "不支持的登录方式", 200});
        if (type == "account_password") {
          tokens = store.login_password(string_field(*body, "account"), string_field(*body, "password"));
        } else if (type == "phone_code") {
          tokens = store.login_code(string_field(*body, "mobile"), string_field(*body, "code"));
        }
        answer(res, tokens, [&] { reply_data(res, *tokens); });
      });

  router.post("/tarnwick/auth/send-code", [&store, body_or_refuse](const httplib::Request& req,
                                                                   httplib::Response& res) {
    auto body = body_or_refuse(req, res);
    if (!body) return;
    const std::string mobile = string_field(*body, "mobile");
    auto code = store.send_code(mobile);
    answer(res, code, [&] {
      // The stand-in's SMS: the code goes to the console of whoever runs the server.
      std::printf("[tarnwick] SMS code for %s: %s (valid 5 minutes)\n", mobile.c_str(), code->c_str());
      // Without the flush the line could sit in the buffer when stdout goes to a pipe or file, and
      // the person waiting for the code would not see it.
      std::fflush(stdout);
      reply_data(res, nullptr);
    });
  });

  // Needs no Authorization header: the refresh token is the proof, since the access token may have
  // expired by now. The store replaces the token on success, so the client must keep the new pair
  // from the reply.
  router.post("/tarnwick/auth/refresh",
              [&store, body_or_refuse](const httplib::Request& req, httplib::Response& res) {
                auto body = body_or_refuse(req, res);
                if (!body) return;
                auto tokens = store.refresh(string_field(*body, "refresh_token"));
                answer(res, tokens, [&] { reply_data(res, *tokens); });
              });

  router.get("/tarnwick/auth/me",
             [&store, with_account](const httplib::Request& req, httplib::Response& res) {
               with_account(req, res, [&](const std::string& account) {
                 // Authentication yields only the account's name, so the profile is looked up
                 // separately, under a second lock. The account is therefore checked again and can
                 // still be refused here.
                 auto user = store.user(account);
                 answer(res, user, [&] { reply_data(res, *user); });
               });
             });

  // The body is parsed directly instead of through body_or_refuse, so a sign-out without a
  // readable body is not a 400; it goes on with an empty token.
  router.post("/tarnwick/auth/logout",
              [&store, with_account](const httplib::Request& req, httplib::Response& res) {
                with_account(req, res, [&](const std::string&) {
                  auto body = parse_body(req);
                  auto done = store.logout(body ? string_field(*body, "refresh_token") : "");
                  answer(res, done, [&] { reply_data(res, nullptr); });
                });
              });

  // The old password in the body stands in for a signed-in session here, and the account is named
  // in the body too.
  router.post("/tarnwick/auth/change-password",
              [&store, body_or_refuse](const httplib::Request& req, httplib::Response& res) {
                auto body = body_or_refuse(req, res);
                if (!body) return;
                auto done = store.change_password(
                    string_field(*body, "account"), string_field(*body, "old_password"),
                    string_field(*body, "new_password"), string_field(*body, "new_password_confirm"));
                answer(res, done, [&] { reply_data(res, nullptr); });
              });

  router.post("/tarnwick/auth/profile",
              [&store, with_account, body_or_refuse](const httplib::Request& req, httplib::Response& res) {
                // Sign-in is checked before the body, so a caller with neither gets 401 rather
                // than 400. The account comes from the access token, and an account named in the
                // body does not change whose profile is written.
                with_account(req, res, [&](const std::string& account) {
                  auto body = body_or_refuse(req, res);
                  if (!body) return;
                  auto user = store.update_profile(account, *body);
                  answer(res, user, [&] { reply_data(res, *user); });
                });
              });

  router.get("/tarnwick/client/bootstrap",
             [&ctx, &store, with_account](const httplib::Request& req, httplib::Response& res) {
               with_account(req, res, [&](const std::string& account) {
                 auto user = store.user(account);
                 answer(res, user, [&] { reply_data(res, bootstrap(ctx, account, *user)); });
               });
             });

  // Still demands a sign-in, although the list is the same empty one for every account.
  router.get(
      "/tarnwick/skills/available", [with_account](const httplib::Request& req, httplib::Response& res) {
        with_account(req, res, [&](const std::string&) { reply_data(res, Json{{"skills", Json::array()}}); });
      });

  router.get("/tarnwick/package-release/latest", [with_account](const httplib::Request& req,
                                                                httplib::Response& res) {
    with_account(req, res, [&](const std::string&) { reply_data(res, Json{{"record", nullptr}}); });
  });
}

}  // namespace vorendale::api
