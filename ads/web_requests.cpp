/*
 * Runs HTTP GETs on one curl multi handle and turns addresses into absolute web ones. A request
 * lives as a Transfer in a map keyed by its id: `get` configures an easy handle and adds it,
 * `poll` drives curl, and `finish` turns curl's result into a WebResponse and frees the handle.
 * The entry stays in the map, marked as ended, until the second half of `poll` takes it out and
 * calls its callback. Nothing moves between polls, so the owner has to keep calling `poll`.
 */
#include "ads/web_requests.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>
#include <utility>

namespace ads {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kAllowedProtocols = "http,https";

// What a redirect of `url` may lead to: from https, https only.
const char* redirectProtocols(const std::string& url) {
  // The size check keeps `std::equal` from reading past a short url. Only the url's side is
  // lowered, so "HTTPS:" matches too, while "http:" differs at its fifth character and may
  // redirect to either protocol.
  constexpr std::string_view kSecure = "https:";
  const bool secure = url.size() >= kSecure.size() &&
                      std::equal(kSecure.begin(), kSecure.end(), url.begin(), [](char a, char b) {
                        return a == std::tolower(static_cast<unsigned char>(b));
                      });
  return secure ? "https" : kAllowedProtocols;
}

CURLM* multiOf(void* handle) {
  return static_cast<CURLM*>(handle);
}

void startCurlOnce() {
  // curl's global set-up has to come before its other calls and run once, however many
  // CurlWebRequests are made.
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Not owned: whoever installs an object keeps it alive until another, or null, replaces it.
WebRequests* installedRequests = nullptr;

}  // namespace

struct CurlWebRequests::Transfer {
  Id id = 0;
  CURL* easy = nullptr;
  std::size_t maxBodyBytes = 0;
  bool tooLarge = false;
  bool ended = false;
  std::array<char, CURL_ERROR_SIZE> errorText{};
  WebResponse response;
  Callback done;

  // curl calls this for each piece of the body as it arrives. A body of exactly `maxBodyBytes`
  // passes: at the default 262144, 262100 bytes held plus 44 more fit, but plus 45 end the
  // transfer. This also catches bodies whose length the server never declared.
  static std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer.response.body.size() + bytes > transfer.maxBodyBytes) {
      transfer.tooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    transfer.response.body.append(data, bytes);
    return bytes;
  }
};

CurlWebRequests::CurlWebRequests(std::string trustedCertificates)
    : trustedCertificates_(std::move(trustedCertificates)) {
  startCurlOnce();
  multi_ = curl_multi_init();
}

CurlWebRequests::~CurlWebRequests() {
  // Easy handles leave the multi handle before either is cleaned up. Requests still pending here
  // end without their callbacks.
  for (auto& [id, transfer] : transfers_) {
    if (transfer->easy) {
      curl_multi_remove_handle(multiOf(multi_), transfer->easy);
      curl_easy_cleanup(transfer->easy);
    }
  }
  curl_multi_cleanup(multiOf(multi_));
}

WebRequests::Id CurlWebRequests::get(const std::string& url, const WebLimits& limits,
                                     Callback done) {
  Id id = nextId_++;
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->maxBodyBytes = limits.maxBodyBytes;
  transfer->done = std::move(done);
  // The Transfer is on the heap, so this reference and the pointers given to curl below stay valid
  // when the map changes or the unique_ptr moves.
  Transfer& t = *transfer;
  transfers_.emplace(id, std::move(transfer));

  t.easy = curl_easy_init();
  if (!t.easy) {
    // Reported at the next poll like any other failure, so callers see one path.
    t.ended = true;
    t.response.networkError = true;
    t.response.error = "cannot start a web request";
    return id;
  }
  curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText.data());
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(url));
  curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  // Refuses a declared length over the limit before any of the body arrives.
  curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trustedCertificates_.empty()) {
    curl_easy_setopt(t.easy, CURLOPT_CAINFO, trustedCertificates_.c_str());
  }
  // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "Tidyhouse");
  // The handle never joined the multi handle, so it is freed here instead of in `finish`, and the
  // next `poll` reports the failure.
  if (curl_multi_add_handle(multiOf(multi_), t.easy) != CURLM_OK) {
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.ended = true;
    t.response.networkError = true;
    t.response.error = "cannot queue a web request";
  }
  return id;
}

void CurlWebRequests::cancel(Id request) {
  auto it = transfers_.find(request);
  if (it == transfers_.end()) {
    return;
  }
  if (it->second->easy) {
    curl_multi_remove_handle(multiOf(multi_), it->second->easy);
    curl_easy_cleanup(it->second->easy);
  }
  transfers_.erase(it);
}

void CurlWebRequests::finish(Transfer& transfer, int result) {
  auto code = static_cast<CURLcode>(result);
  // An HTTP error such as 404 is still CURLE_OK: it arrives with its status and body, and only
  // `ok()` tells it from a 200.
  if (code == CURLE_OK) {
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  } else {
    transfer.response.networkError = true;
    transfer.response.body.clear();
    // `tooLarge` is tested before curl's own text, which would only speak of a failed write.
    // CURLE_FILESIZE_EXCEEDED is the case of a declared length over the limit.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      transfer.response.error =
          "body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else if (transfer.errorText[0] != '\0') {
      transfer.response.error = transfer.errorText.data();
    } else {
      transfer.response.error = curl_easy_strerror(code);
    }
  }
  curl_multi_remove_handle(multiOf(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
  transfer.ended = true;
}

void CurlWebRequests::poll() {
  int running = 0;
  curl_multi_perform(multiOf(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    finish(*transfer, message->data.result);
  }

  // Ids are gathered first because callbacks may change the map. They come in ascending order, so
  // requests that end in the same poll report in the order they were started.
  std::vector<Id> ended;
  for (const auto& [id, transfer] : transfers_) {
    if (transfer->ended) {
      ended.push_back(id);
    }
  }
  // Callbacks may start or cancel requests, so each is looked up again.
  for (Id id : ended) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
      continue;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    // Erased before the call, so `pending` no longer counts it and cancelling its own id from the
    // callback does nothing. The local pointer keeps the response alive until the callback
    // returns.
    transfers_.erase(it);
    transfer->done(transfer->response);
  }
}

WebRequests& webRequests() {
  if (installedRequests) {
    return *installedRequests;
  }
  static CurlWebRequests curl;
  return curl;
}

void setWebRequests(WebRequests* requests) {
  installedRequests = requests;
}

std::string resolveWebAddress(const std::string& base, const std::string& reference) {
  if (reference.empty()) {
    return {};
  }
  CURLU* address = curl_url();
  if (!address) {
    return {};
  }
  std::string resolved;
  bool baseOk = base.empty() || curl_url_set(address, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
  // Setting a URL on a handle that already holds one resolves it against that one: base path
  // /x/y.html with reference z.png gives /x/z.png. With an empty base, a relative reference fails
  // here and the result stays empty.
  if (baseOk && curl_url_set(address, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* url = nullptr;
    if (curl_url_get(address, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(address, CURLUPART_URL, &url, 0) == CURLUE_OK) {
      std::string lower = scheme;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // curl also parses schemes such as ftp, so the scheme is checked after resolving.
      if (lower == "http" || lower == "https") {
        resolved = url;
      }
    }
    curl_free(scheme);
    curl_free(url);
  }
  curl_url_cleanup(address);
  return resolved;
}

}  // namespace ads
