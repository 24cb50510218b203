/*
 * Turns the game's requests for links, network state and screen wakefulness into browser calls,
 * made through small script functions. A link first passes through webLinkAddress, which either
 * refuses it or yields the address to open, so a refused one reaches the log but not the browser.
 * Languages come back from the script as one colon-joined string and are split here. The package
 * identifier, the store page and an optional fixed network answer are set at construction and kept
 * unchanged.
 */
#include "platform/web/web_services.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/language.hpp"
#include "engine/log.hpp"
#include "platform/link_rule.hpp"
#include "platform/target_services.hpp"

namespace platform {

namespace {

// clang-format off
EM_JS(void, openInNewTab, (const char* url), {
  const tab = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  if (tab) {
    // With noopener honoured, window.open returns null, so this runs only where a handle came back
    // all the same.
    tab.opener = null;
  }
});

EM_JS(int, browserOnline, (), {
  return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0;
});

EM_JS(void, keepScreenOn, (int on), {
  if (!navigator.wakeLock) {
    return;
  }
  if (on && !Module.tidyhouseWakeLock) {
    // The request answers later, so the lock is stored only once granted. A refusal leaves the
    // field unset, and the next call with `on` asks again.
    navigator.wakeLock.request("screen").then((lock) => { Module.tidyhouseWakeLock = lock; })
        .catch(() => {});
  } else if (!on && Module.tidyhouseWakeLock) {
    Module.tidyhouseWakeLock.release().catch(() => {});
    // Cleared because the test above asks for a new lock only while this field is empty.
    Module.tidyhouseWakeLock = null;
  }
});
// The browser's languages, best first, separated by colons; malloc'd, freed by the caller.
EM_JS(char*, browserLanguages, (), {
  const list = (typeof navigator !== "undefined" && navigator.languages && navigator.languages.length)
      ? navigator.languages : [typeof navigator !== "undefined" ? navigator.language || "" : ""];
  const joined = list.join(":");
  const length = lengthBytesUTF8(joined) + 1;
  const pointer = _malloc(length);
  stringToUTF8(joined, pointer, length);
  return pointer;
});
// clang-format on

}  // namespace

std::vector<std::string> systemLanguages() {
  char* joined = browserLanguages();
  std::vector<std::string> languages = engine::splitColonList(joined ? joined : "");
  // The list owns its strings by now, so the script's buffer can go.
  std::free(joined);
  return languages;
}

std::optional<std::string> webLinkAddress(std::string_view url, std::string_view storePageAddress) {
  if (!linkAllowed(url)) {
    return std::nullopt;
  }
  std::string address(url);
  std::string scheme = address.substr(0, address.find(':'));
  for (char& c : scheme) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (scheme == "market") {
    // A store link of a phone opens the store's own web page.
    constexpr std::string_view kDetails = "market://details?";
    // A link with nothing after the question mark is refused too.
    if (storePageAddress.empty() || address.size() <= kDetails.size() ||
        address.compare(0, kDetails.size(), kDetails) != 0) {
      return std::nullopt;
    }
    return std::string(storePageAddress) + "?" + address.substr(kDetails.size());
  }
  if (scheme != "http" && scheme != "https") {
    return std::nullopt;
  }
  return address;
}

WebServices::WebServices(std::string packageIdentifier, std::optional<engine::Reachability> network,
                         std::string storePageAddress)
    : packageIdentifier_(std::move(packageIdentifier)),
      network_(network),
      storePageAddress_(std::move(storePageAddress)) {}

void WebServices::openUrl(const std::string& url) {
  auto address = webLinkAddress(url, storePageAddress_);
  if (!address) {
    engine::Log::warning("refused to open URL: " + url);
    return;
  }
  engine::Log::info("open URL in a new tab: " + *address);
  openInNewTab(address->c_str());
}

engine::Reachability WebServices::reachability() const {
  // A network given at construction wins over the browser's answer.
  if (network_) {
    return *network_;
  }
  return browserOnline() ? engine::Reachability::ViaLocalAreaNetwork
                         : engine::Reachability::NotReachable;
}

void WebServices::setKeepScreenOn(bool on) {
  keepScreenOn(on ? 1 : 0);
}

std::unique_ptr<TargetServices> makeTargetServices(TargetOptions options) {
  return std::make_unique<WebServices>(std::move(options.packageIdentifier), options.network,
                                       std::move(options.storePageAddress));
}

}  // namespace platform
