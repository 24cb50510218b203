// The browser build's side of ads/web_requests.hpp, wired here because the app is where the
// ads meet the platform: the page's fetch stands where the desktop uses libcurl, and links are
// read as the browser reads them.

#include "ads/web_requests.hpp"
#include "platform/web/page_fetch.hpp"

namespace ads {

namespace {

class PageWebRequests : public WebRequests {
 public:
  Id get(const std::string& url, const WebLimits& limits, Callback done) override {
    return fetches_.get(url,
                        {limits.totalTimeoutMs, limits.maxBodyBytes, limits.lowSpeedBytesPerSecond,
                         limits.lowSpeedSeconds},
                        [done = std::move(done)](const platform::PageFetchEnd& end) {
                          done(WebResponse{end.networkError, end.status, end.body, end.error});
                        });
  }
  void cancel(Id request) override { fetches_.cancel(request); }
  void poll() override { fetches_.poll(); }
  std::size_t pending() const override { return fetches_.pending(); }

 private:
  platform::PageFetches fetches_;
};

WebRequests* installedRequests = nullptr;

}  // namespace

WebRequests& webRequests() {
  if (installedRequests) {
    return *installedRequests;
  }
  static PageWebRequests pageRequests;
  return pageRequests;
}

void setWebRequests(WebRequests* requests) {
  installedRequests = requests;
}

std::string resolveWebAddress(const std::string& base, const std::string& reference) {
  return platform::resolvePageAddress(base, reference);
}

}  // namespace ads
