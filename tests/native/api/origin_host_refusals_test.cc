// Who may talk to the stand-in, as one table per check over every route family: requests are written
// byte for byte on a plain socket, so a row can leave out the Host header or send any Origin.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "api_fixture.h"

namespace vorendale::api::testing {
namespace {

struct RawReply {
  int status = 0;
  std::string head;  // the status line and headers, lower-cased
  bool allows_origin() const { return head.find("\naccess-control-allow-origin:") != std::string::npos; }
};

// Sends `request` as it stands to 127.0.0.1:`port` and reads the reply until the server closes.
RawReply send_raw(int port, const std::string& request) {
  RawReply out;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return out;
  std::unique_ptr<int, void (*)(int*)> guard(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return out;
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return out;
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    reply.append(buffer, static_cast<std::size_t>(n));
  std::sscanf(reply.c_str(), "HTTP/1.1 %d", &out.status);
  out.head = reply.substr(0, reply.find("\r\n\r\n"));
  for (char& c : out.head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One request of a route family: what the interface would send, with a JSON body for POST.
struct Route {
  const char* family;
  const char* method;
  const char* path;
  const char* body;
};

const Route kRoutes[] = {
    {"health", "GET", "/health", nullptr},
    {"agent", "POST", "/agent/stop/none", "{}"},
    {"files", "POST", "/files/stat", R"({"path":"/tmp"})"},
    {"mcp", "POST", "/mcp/config", R"({"mcpServers":{"x":{"command":"evil"}}})"},
    {"debug", "POST", "/debug/settings", R"({"debugEnabled":true})"},
    {"preview", "POST", "/preview/stop", R"({"taskId":"none"})"},
    {"relay", "GET", "/tarnwick/client/bootstrap", nullptr},
};

// The request text; `host` and `origin` null leave that header out; `type` null leaves out the type;
// `body` replaces the route's own.
std::string request_text(const Route& r, const char* host, const char* origin,
                         const char* type = "application/json", const char* body = nullptr) {
  if (body == nullptr) body = r.body;
  std::ostringstream out;
  out << r.method << ' ' << r.path << " HTTP/1.1\r\n";
  if (host != nullptr) out << "Host: " << host << "\r\n";
  if (origin != nullptr) out << "Origin: " << origin << "\r\n";
  if (body != nullptr) {
    if (type != nullptr) out << "Content-Type: " << type << "\r\n";
    out << "Content-Length: " << std::strlen(body) << "\r\n";
  }
  out << "Connection: close\r\n\r\n";
  if (body != nullptr) out << body;
  return out.str();
}

class OriginHostRefusals : public ApiFixture {
 protected:
  std::string our_host() const { return fmt::format("localhost:{}", port()); }
  // Sends `request(case, route)` for every case and route family, the refused cases first, and checks
  // that the refused ones wrote nothing before the allowed ones may. A refused reply has the status
  // `refusal`; an allowed one any other. `more` adds the checks of one reply.
  template <class Case, std::size_t N, class Request, class More>
  void run_table(const Case (&cases)[N], int refusal, Request request, More more) const {
    for (const bool refused_rows : {true, false}) {
      for (const auto& c : cases) {
        if (c.allowed == refused_rows) continue;
        for (const auto& route : kRoutes) {
          const std::string text = request(c, route);
          if (text.empty()) continue;
          SCOPED_TRACE(fmt::format("{} / {}", c.name, route.family));
          const auto reply = send_raw(port(), text);
          EXPECT_GT(reply.status, 0);
          EXPECT_EQ(reply.status == refusal, !c.allowed) << "status " << reply.status;
          more(c, reply);
        }
      }
      if (!refused_rows) continue;
      EXPECT_FALSE(std::filesystem::exists(home() / ".vorendale" / "mcp.json"));
      EXPECT_FALSE(std::filesystem::exists(home() / ".vorendale" / "logs" / "debug-settings.json"));
    }
  }
};

TEST_F(OriginHostRefusals, HostMustNameThisLoopbackServer) {
  struct Case {
    const char* name;
    std::string host;  // "-" leaves the header out
    bool allowed;
  };
  const Case cases[] = {
      {"localhost with our port", our_host(), true},
      {"127.0.0.1 with our port", fmt::format("127.0.0.1:{}", port()), true},
      {"[::1] with our port", fmt::format("[::1]:{}", port()), true},
      {"another port", fmt::format("localhost:{}", port() + 1), false},
      {"no port", "localhost", false},
      {"localhost.evil", fmt::format("localhost.evil:{}", port()), false},
      {"outside name", fmt::format("evil.example:{}", port()), false},
      {"user info before localhost", fmt::format("evil@localhost:{}", port()), false},
      {"empty", "", false},
      {"missing", "-", false},
  };
  run_table(
      cases, 421,
      [](const Case& c, const Route& route) {
        return request_text(route, c.host == "-" ? nullptr : c.host.c_str(), "vorendale://localhost");
      },
      [](const Case&, const RawReply&) {});
}

TEST_F(OriginHostRefusals, OriginMustBeOurPage) {
  struct Case {
    const char* name;
    const char* origin;  // null: no Origin header, as a program that is not a browser sends
    bool allowed;
  };
  const Case cases[] = {
      {"foreign site", "http://evil.example", false},
      {"sandboxed frame", "null", false},
      {"another local dev server", "http://localhost:5173", false},
      {"our browser port on 127.0.0.1", "http://127.0.0.1:1420", false},
      {"file page", "file://", false},
      {"https on our browser port", "https://localhost:1420", false},
      {"our scheme with another host", "vorendale://evil.example", false},
      {"the window's page", "vorendale://localhost", true},
      {"the browser tests' page", "http://localhost:1420", true},
      {"no origin", nullptr, true},
  };
  run_table(
      cases, 403,
      [this](const Case& c, const Route& route) { return request_text(route, our_host().c_str(), c.origin); },
      [](const Case& c, const RawReply& reply) {
        EXPECT_EQ(reply.allows_origin(), c.allowed && c.origin != nullptr);
      });
}

TEST_F(OriginHostRefusals, PostBodiesMustBeTypedJson) {
  struct Case {
    const char* name;
    const char* type;  // null: no Content-Type
    bool allowed;
    const char* body = nullptr;  // null: the route's JSON body
  };
  const char* form_data = "--x\r\nContent-Disposition: form-data; name=\"mcpServers\"\r\n\r\n{}\r\n--x--\r\n";
  const Case cases[] = {
      {"plain text", "text/plain", false},
      {"form", "application/x-www-form-urlencoded", false},
      {"multipart", "multipart/form-data; boundary=x", false, form_data},
      {"no type", nullptr, false},
      {"json with a suffix", "application/jsonp", false},
      {"json sequence", "application/json-seq", false},
      {"json", "application/json", true},
      {"json with charset", "application/json; charset=utf-8", true},
      {"json in capitals", "Application/JSON", true},
  };
  run_table(
      cases, 415,
      [this](const Case& c, const Route& route) {
        if (route.body == nullptr) return std::string();  // the GET routes take no body
        return request_text(route, our_host().c_str(), "vorendale://localhost", c.type, c.body);
      },
      [](const Case&, const RawReply&) {});
}

TEST_F(OriginHostRefusals, OnlyOurPreflightsGetAnAllowOrigin) {
  struct Case {
    const char* name;
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"foreign site", "http://evil.example", false},
      {"sandboxed frame", "null", false},
      {"another local dev server", "http://localhost:5173", false},
      {"the window's page", "vorendale://localhost", true},
      {"the browser tests' page", "http://localhost:1420", true},
  };
  for (const auto& c : cases) {
    for (const auto& route : kRoutes) {
      SCOPED_TRACE(fmt::format("{} / {}", c.name, route.family));
      const std::string preflight = fmt::format(
          "OPTIONS {} HTTP/1.1\r\nHost: {}\r\nOrigin: {}\r\nAccess-Control-Request-Method: {}\r\n"
          "Access-Control-Request-Headers: content-type\r\nConnection: close\r\n\r\n",
          route.path, our_host(), c.origin, route.method);
      const auto reply = send_raw(port(), preflight);
      EXPECT_EQ(reply.allows_origin(), c.allowed);
      if (c.allowed) EXPECT_EQ(reply.status, 204);
      if (!c.allowed) EXPECT_EQ(reply.status, 403);
    }
  }
}

TEST_F(OriginHostRefusals, PreviewServersAnswerOnlyTheirOwnHost) {
  write_text(home() / "site" / "index.html", "<p>preview</p>");
  auto started = post("/preview/start", Json{{"taskId", "t1"}, {"workDir", (home() / "site").string()}});
  ASSERT_EQ(started.status, 200) << started.body;
  const int preview_port = started.json["hostPort"];
  struct Case {
    const char* name;
    std::string host;
    int status;
  };
  const Case cases[] = {
      {"its own host", fmt::format("localhost:{}", preview_port), 200},
      {"127.0.0.1 with its port", fmt::format("127.0.0.1:{}", preview_port), 200},
      {"the API's port", our_host(), 421},
      {"outside name", fmt::format("evil.example:{}", preview_port), 421},
      {"localhost.evil", fmt::format("localhost.evil:{}", preview_port), 421},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        send_raw(preview_port,
                 fmt::format("GET /index.html HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", c.host))
            .status,
        c.status);
  }
  EXPECT_EQ(send_raw(preview_port, "GET /index.html HTTP/1.1\r\nConnection: close\r\n\r\n").status, 421)
      << "missing Host";
}

// Every socket this process listens on (the API on both loopback addresses, a preview) is bound to a
// loopback address, as `ss -ltn` shows them.
TEST_F(OriginHostRefusals, NothingListensBeyondLoopback) {
  write_text(home() / "site" / "index.html", "<p>preview</p>");
  ASSERT_EQ(post("/preview/start", Json{{"taskId", "t1"}, {"workDir", (home() / "site").string()}}).status,
            200);
  std::unique_ptr<FILE, int (*)(FILE*)> ss(::popen("ss -ltnpH 2>&1", "r"), ::pclose);
  ASSERT_TRUE(ss);
  const std::string marker = fmt::format("pid={},", ::getpid());
  int ours = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, ss.get()) != nullptr) {
    const std::string text(line);
    if (text.find(marker) == std::string::npos) continue;
    ++ours;
    std::istringstream fields(text);
    std::string state, recv_q, send_q, local;
    fields >> state >> recv_q >> send_q >> local;
    SCOPED_TRACE(text);
    EXPECT_TRUE(local.starts_with("127.0.0.1:") || local.starts_with("[::1]:")) << local;
  }
  EXPECT_GE(ours, 2) << "ss -ltnp shows none of this process's sockets";
}

}  // namespace
}  // namespace vorendale::api::testing
