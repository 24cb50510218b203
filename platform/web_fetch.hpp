#pragma once

#include <map>

#include "ads/web_requests.hpp"

namespace platform {

// WebRequests served by the browser's fetch: http and https only, the same limits as on the
// desktop. The browser has no separate connect timeout, so the whole request is bounded by the
// total timeout; a declared length over the limit is refused before the body is read, and a body
// that grows past it is cut off and reported as too large. Requests to other sites need that
// site's permission (CORS), as for any page.
class FetchWebRequests : public ads::WebRequests {
 public:
  FetchWebRequests();
  ~FetchWebRequests() override;
  FetchWebRequests(const FetchWebRequests&) = delete;
  FetchWebRequests& operator=(const FetchWebRequests&) = delete;

  Id get(const std::string& url, const ads::WebLimits& limits, Callback done) override;
  void cancel(Id request) override;
  void poll() override;
  std::size_t pending() const override { return transfers_.size(); }

  // Called from the page's script when a fetch has ended; the answer waits for the next poll.
  void finished(Id request, ads::WebResponse response);

 private:
  struct Transfer {
    Callback done;
    bool ended = false;
    ads::WebResponse response;
  };
  std::map<Id, Transfer> transfers_;
  Id nextId_ = 1;
};

}  // namespace platform
