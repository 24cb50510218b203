#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

// How long one fetch of the page may take and how much it may bring back; a body that brings
// fewer than `lowSpeedBytesPerSecond` a second for `lowSpeedSeconds` is given up on.
struct PageFetchLimits {
  long totalTimeoutMs = 30'000;
  std::size_t maxBodyBytes = 256 * 1024;
  long lowSpeedBytesPerSecond = 512;
  long lowSpeedSeconds = 5;
};

// The end of one fetch: a network failure (`error` says why) or the server's status and body.
struct PageFetchEnd {
  bool networkError = false;
  long status = 0;
  std::string body;
  std::string error;
};

// Requests served by the browser's fetch: http and https only. The browser has no separate
// connect timeout, so the whole request is bounded by the total timeout; a declared length over
// the limit is refused before the body is read, and a body that grows past it is cut off and
// reported as too large. Requests to other sites need that site's permission (CORS), as for any
// page. Answers wait for the next poll, so they arrive on the game thread, once per frame.
class PageFetches {
 public:
  using Id = std::uint64_t;
  using Callback = std::function<void(const PageFetchEnd&)>;

  PageFetches();
  ~PageFetches();
  PageFetches(const PageFetches&) = delete;
  PageFetches& operator=(const PageFetches&) = delete;

  Id get(const std::string& url, const PageFetchLimits& limits, Callback done);
  // The callback of a cancelled fetch is never called.
  void cancel(Id request);
  void poll();
  std::size_t pending() const { return transfers_.size(); }

  // Called from the page's script when a fetch has ended; the answer waits for the next poll.
  void finished(Id request, PageFetchEnd end);

 private:
  struct Transfer {
    Callback done;
    bool ended = false;
    PageFetchEnd end;
  };
  std::map<Id, Transfer> transfers_;
  Id nextId_ = 1;
};

// The absolute http or https address of `reference` read against `base` (which may be empty),
// as the browser reads links; empty when there is none.
std::string resolvePageAddress(const std::string& base, const std::string& reference);

}  // namespace platform
