#include "ads/web_requests.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "local_server.hpp"
#include "test_certificate.hpp"

namespace adstest {
namespace {

// Real libcurl requests against a server of the test's own on 127.0.0.1.
class WebRequestsTest : public ::testing::Test {
 protected:
  LocalServer server;
  ads::CurlWebRequests requests;

  // Polls as the game does, once a frame, until the answer is in (real time, bounded).
  std::optional<ads::WebResponse> fetch(const std::string& path,
                                        const ads::WebLimits& limits = {}) {
    std::optional<ads::WebResponse> answer;
    requests.get(server.url(path), limits, [&](const ads::WebResponse& r) { answer = r; });
    // Fails if get calls back from within itself; callers may rely on their own code after get
    // running first.
    EXPECT_FALSE(answer) << "an answer must wait for a poll";
    pollUntil([&] { return answer.has_value(); });
    return answer;
  }
  template <class Done>
  void pollUntil(Done done) {
    // A steady clock keeps the limit right if the system time changes. Running out is not reported
    // here: the caller's own check on the answer fails instead.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      requests.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(WebRequestsTest, AnswersCarryStatusAndBody) {
  server.serve("/feed", "[1,2]");
  server.serve("/missing", "nothing here", 404, "text/plain");

  auto good = fetch("/feed");
  ASSERT_TRUE(good);
  EXPECT_TRUE(good->ok());
  EXPECT_EQ(good->body, "[1,2]");

  auto missing = fetch("/missing");
  ASSERT_TRUE(missing);
  // A 404 is a complete answer: it has a status and is not a network error, yet ok() is false.
  EXPECT_FALSE(missing->networkError);
  EXPECT_EQ(missing->status, 404);
  EXPECT_FALSE(missing->ok());
  EXPECT_EQ(requests.pending(), 0u);
}

TEST_F(WebRequestsTest, BodiesOverTheLimitEndAsErrors) {
  const std::string big(64 * 1024, 'x');
  server.serve("/declared", big, 200, "text/plain");
  // Without a declared length the limit is only found while the body streams in.
  server.route("/streamed", [big](int, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [big](size_t, httplib::DataSink& sink) {
      // Four pieces of 65536 bytes make 262144, and the first alone is past the limit of 16384.
      for (int i = 0; i < 4; ++i) {
        sink.write(big.data(), big.size());
      }
      sink.done();
      return true;
    });
  });
  ads::WebLimits limits;
  limits.maxBodyBytes = 16 * 1024;
  for (const char* path : {"/declared", "/streamed"}) {
    SCOPED_TRACE(path);
    auto answer = fetch(path, limits);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->networkError);
    // Whatever arrived before the limit was hit must not be handed over as a body.
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(answer->error, "body larger than 16384 bytes");
  }
  // The limit is inclusive: a body of exactly 65536 bytes passes when the limit is 65536.
  limits.maxBodyBytes = big.size();
  auto exact = fetch("/declared", limits);
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->ok());
  EXPECT_EQ(exact->body.size(), big.size());
}

TEST_F(WebRequestsTest, HangingServerTimesOutWhilePollsReturn) {
  server.hang("/slow");
  ads::WebLimits limits;
  // Far below the ten seconds of pollUntil, so it is the request that gives up and not the test's
  // loop.
  limits.totalTimeoutMs = 200;
  auto answer = fetch("/slow", limits);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->networkError);
  EXPECT_NE(answer->error.find("timed out"), std::string::npos) << answer->error;
}

// A server that drips its body a byte at a time, or that sends a little and then nothing, is given
// up on once the transfer has been too slow for the low-speed time, long before the whole
// transfer's timeout.
TEST_F(WebRequestsTest, ADrippingServerIsGivenUpOnByTheLowSpeedLimit) {
  for (const bool stalls : {false, true}) {
    SCOPED_TRACE(stalls ? "sends a little, then nothing" : "a byte every 100 ms");
    const std::string path = stalls ? "/stalls" : "/drips";
    server.route(path, [stalls](int, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/json", [stalls, sent = 0](size_t, httplib::DataSink& sink) mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(stalls && sent > 0 ? 3000 : 100));
            ++sent;
            return sink.write("[", 1) && sent < 100;
          });
    });
    ads::WebLimits limits;
    limits.totalTimeoutMs = 60'000;
    limits.lowSpeedBytesPerSecond = 100;
    limits.lowSpeedSeconds = 1;
    auto answer = fetch(path, limits);
    ASSERT_TRUE(answer) << "still waiting after 10 s";
    EXPECT_TRUE(answer->networkError);
    EXPECT_NE(answer->error.find("too slow"), std::string::npos) << answer->error;
  }
}

TEST_F(WebRequestsTest, NoServerIsANetworkError) {
  // A port that was free a moment ago: nothing listens there now.
  int port = 0;
  {
    LocalServer gone;
    port = gone.port();
  }
  std::optional<ads::WebResponse> answer;
  requests.get("http://127.0.0.1:" + std::to_string(port) + "/feed", {},
               [&](const ads::WebResponse& r) { answer = r; });
  pollUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->networkError);
  EXPECT_FALSE(answer->error.empty());
}

TEST_F(WebRequestsTest, OnlyHttpAndHttpsAreFetched) {
  std::optional<ads::WebResponse> answer;
  requests.get("file:///etc/hostname", {}, [&](const ads::WebResponse& r) { answer = r; });
  pollUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->networkError);
  // The empty body shows that nothing of the local file was read.
  EXPECT_TRUE(answer->body.empty());
}

TEST_F(WebRequestsTest, CancelledRequestsNeverAnswerAndCallbacksMayStartMore) {
  server.serve("/a", "a");
  server.serve("/b", "b");
  int cancelledAnswers = 0;
  auto cancelled =
      requests.get(server.url("/a"), {}, [&](const ads::WebResponse&) { ++cancelledAnswers; });
  // Cancelled before the first poll. The next request asks for the same path, so a count above
  // zero can only come from the cancelled callback.
  requests.cancel(cancelled);

  std::vector<std::string> bodies;
  requests.get(server.url("/a"), {}, [&](const ads::WebResponse& first) {
    bodies.push_back(first.body);
    // Starts a request while poll is still delivering an answer, so the set of requests must be
    // able to grow at that point. "/b" is asked for only after "a" has arrived, which fixes the
    // order checked below.
    requests.get(server.url("/b"), {},
                 [&](const ads::WebResponse& second) { bodies.push_back(second.body); });
  });
  pollUntil([&] { return bodies.size() == 2; });
  EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cancelledAnswers, 0);
  EXPECT_EQ(requests.pending(), 0u);
}

// Redirects between a local https server and a local http one.
class RedirectTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folder.
  static std::filesystem::path folder() {
    return std::filesystem::temp_directory_path() / ("tidyhouse-tls-" + std::to_string(::getpid()));
  }
  static TlsFiles makeCertificate() {
    std::filesystem::create_directories(folder());
    return writeTestCertificate(folder());
  }
  // This body runs before the members are destroyed, so the servers and the requests still exist
  // when the certificate files are deleted.
  ~RedirectTest() override { std::filesystem::remove_all(folder()); }

  // Must stay the first member: members are built in the order of declaration, and both secure and
  // requests read tls.
  TlsFiles tls = makeCertificate();
  LocalServer plain;
  LocalServer secure{tls};
  // The server's self-signed certificate is the one the client trusts; without it the https cases
  // would fail for a reason that has nothing to do with redirects.
  ads::CurlWebRequests requests{tls.certificate};

  std::optional<ads::WebResponse> fetch(const std::string& url) {
    std::optional<ads::WebResponse> answer;
    requests.get(url, {}, [&](const ads::WebResponse& r) { answer = r; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
      requests.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answer;
  }
  static void redirect(LocalServer& from, const std::string& path, const std::string& to) {
    // Copies the target into the handler, which runs long after this call has returned.
    from.route(path, [to](int, httplib::Response& response) { response.set_redirect(to); });
  }
};

TEST_F(RedirectTest, NeverLeadFromHttpsToHttp) {
  plain.serve("/feed", "[\"plain\"]");
  secure.serve("/feed", "[\"secure\"]");
  redirect(secure, "/down", plain.url("/feed"));
  // The same downgrade with the scheme in capitals: schemes are case-insensitive, so a check for
  // lower-case "http:" alone would let it through.
  redirect(secure, "/DOWN", "HTTP://127.0.0.1:" + std::to_string(plain.port()) + "/feed");
  redirect(secure, "/across", secure.url("/feed"));
  redirect(plain, "/up", secure.url("/feed"));
  redirect(plain, "/along", plain.url("/feed"));
  struct Case {
    std::string url;
    std::optional<std::string> body;  // nullopt: refused
  };
  const Case cases[] = {
      {secure.url("/down"), std::nullopt},     {secure.url("/DOWN"), std::nullopt},
      {secure.url("/across"), "[\"secure\"]"}, {plain.url("/up"), "[\"secure\"]"},
      {plain.url("/along"), "[\"plain\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto answer = fetch(c.url);
    ASSERT_TRUE(answer);
    if (c.body) {
      EXPECT_TRUE(answer->ok()) << answer->error;
      EXPECT_EQ(answer->body, *c.body);
    } else {
      EXPECT_TRUE(answer->networkError);
      EXPECT_TRUE(answer->body.empty());
      // The error has to mention http, which tells a refusal from, say, a silent time-out.
      EXPECT_NE(answer->error.find("http"), std::string::npos) << answer->error;
    }
  }
  // Of the five cases only "/along" may reach this page: "/across" and "/up" end at the https
  // server, and "/down" and "/DOWN" are refused, which leaves 1.
  EXPECT_EQ(plain.hits("/feed"), 1) << "a refused redirect asks nothing of the http server";
}

struct AddressCase {
  std::string base;
  std::string reference;
  std::string resolved;  // empty: refused
};

class ResolveWebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ResolveWebAddressTest, ResolvesOrRefuses) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(ads::resolveWebAddress(c.base, c.reference), c.resolved);
}

// A plain name replaces the last part of the base path, a leading slash replaces the whole path,
// and a full http or https address ignores the base. Other schemes and a host with a space in it
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ResolveWebAddressTest,
    ::testing::Values(AddressCase{"http://127.0.0.1:8000/promo/feed.json", "sponge.png",
                                  "http://127.0.0.1:8000/promo/sponge.png"},
                      AddressCase{"http://127.0.0.1:8000/promo/feed.json", "/icons/a.png",
                                  "http://127.0.0.1:8000/icons/a.png"},
                      AddressCase{"http://127.0.0.1/feed.json", "https://cdn.example.org/a.png",
                                  "https://cdn.example.org/a.png"},
                      AddressCase{"", "https://example.org/feed.json",
                                  "https://example.org/feed.json"},
                      AddressCase{"", "relative.png", ""},
                      AddressCase{"http://127.0.0.1/feed.json", "", ""},
                      AddressCase{"http://127.0.0.1/feed.json", "file:///etc/passwd", ""},
                      AddressCase{"http://127.0.0.1/feed.json", "javascript:alert(1)", ""},
                      AddressCase{"http://127.0.0.1/feed.json", "ftp://example.org/a.png", ""},
                      AddressCase{"http://127.0.0.1/feed.json", "http://exa mple.org/a.png", ""}));

}  // namespace
}  // namespace adstest
