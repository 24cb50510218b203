#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ads {

// How long a request may take and how much it may bring back. A body that
// grows past `maxBodyBytes` ends the transfer with an error, so a broken or
// hostile server can neither stall the game nor fill its memory. Every request
// ends within `totalTimeoutMs`, whole transfer included, and as soon as it has
// brought fewer than `lowSpeedBytesPerSecond` a second for `lowSpeedSeconds`
// on end: a server that drips a byte now and then is given up on in seconds.
struct WebLimits {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  std::size_t maxBodyBytes = 256 * 1024;
  long lowSpeedBytesPerSecond = 512;
  long lowSpeedSeconds = 5;
};

// The end of one request: either a network failure (no status, `error` says
// why: no route, timeout, body too large, bad certificate, ...) or an answer
// from the server with its status and body.
struct WebResponse {
  bool networkError = false;
  long status = 0;
  std::string body;
  std::string error;

  bool ok() const { return !networkError && status == 200; }
};

// HTTP GET requests that never make the game wait: `get` returns at once and
// the answer arrives through its callback during a later `poll`, on the thread
// that polls (the game thread, once per frame).
class WebRequests {
 public:
  using Id = std::uint64_t;
  using Callback = std::function<void(const WebResponse&)>;

  virtual ~WebRequests() = default;

  virtual Id get(const std::string& url, const WebLimits& limits, Callback done) = 0;
  // The callback of a cancelled request is never called.
  virtual void cancel(Id request) = 0;
  // Moves every transfer on as far as it can go without waiting, then calls
  // the callbacks of those that ended. A callback may start or cancel requests.
  virtual void poll() = 0;
  virtual std::size_t pending() const = 0;
};

// WebRequests served by libcurl's multi interface: http and https only (also
// across redirects), TLS certificates and host names verified. A request that
// starts on https follows redirects to https only: a redirect never lowers its
// protection to plain http.
class CurlWebRequests : public WebRequests {
 public:
  // `trustedCertificates`, when given, is a PEM file of the certificate
  // authorities to trust instead of the system's (tests trust their own local
  // https server with it).
  explicit CurlWebRequests(std::string trustedCertificates = {});
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  Id get(const std::string& url, const WebLimits& limits, Callback done) override;
  void cancel(Id request) override;
  void poll() override;
  std::size_t pending() const override { return transfers_.size(); }

 private:
  struct Transfer;
  void finish(Transfer& transfer, int result);

  std::string trustedCertificates_;
  void* multi_ = nullptr;  // CURLM*, kept out of the header with the rest of curl
  std::map<Id, std::unique_ptr<Transfer>> transfers_;
  Id nextId_ = 1;
};

// The requests the game's behaviours use: libcurl unless a test or a tool
// installed others. Installing null goes back to libcurl.
WebRequests& webRequests();
void setWebRequests(WebRequests* requests);

// Resolves `reference` (absolute, or relative to `base`) into an absolute
// http or https address; empty when it is neither or cannot be read.
std::string resolveWebAddress(const std::string& base, const std::string& reference);

}  // namespace ads
