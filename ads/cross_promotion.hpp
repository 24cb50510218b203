#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ads/promotion_feed.hpp"
#include "ads/web_requests.hpp"
#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The more-games panel: icons of the studio's other apps, each opening that
// app's store page. The list comes from the promotion feed, fetched when the
// scene starts; every entry's icon is then downloaded on its own.
//
// The feed is fetched until one attempt reads it. While the device has no
// network, and after an attempt the server fails (no answer, a status other
// than 200, or a body that is not a JSON array), the next attempt waits
// `waitTime` seconds, which grows by one second an attempt up to ten: a broken
// server is never asked again in a tight loop.
//
// Icon addresses may be relative to the feed's. Icons are decoded by
// ads::iconDecoder(), which the platform installs; the answers are taken in
// this behaviour's frame update.
class ServerIconAD : public engine::Behaviour {
 public:
  static constexpr int kLongestWaitSeconds = 10;

  // The live instance: the first of a scene; a second one removes itself.
  static inline engine::Ref<ServerIconAD> serverAdInstance;

  // A feed address that replaces the scene's fetchURL (the command line's
  // --feed); empty goes back to the scene's.
  static void setFeedAddressOverride(std::string address);
  static const std::string& feedAddressOverride();

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void update() override;
  void onDestroy() override;

  static void operations(engine::OperationTable<ServerIconAD>& ops);

  void MoreGamesClicked();
  void CancelMoreGames();
  void ShowAdsPanel();
  void HideAdsPanel();

  // Set in the scene.
  std::string fetchURL;
  engine::Ref<engine::GameObject> AdsPanel;
  std::vector<engine::Ref<engine::GameObject>> iconsPlacements;
  engine::Ref<engine::GameObject> moreGamesButton;

  // The entries kept after filtering, in feed order.
  std::vector<IconAd> fetchedAds;
  // The icon slots that show an entry; each slot adds itself.
  std::vector<engine::Ref<engine::GameObject>> attachedObjects;
  bool Escape = false;      // the more-games panel is open
  bool adsFetched = false;  // the feed was read and filtered, also when it held nothing
  int waitTime = 1;         // seconds before the next attempt; the icon slots' polling period

  // Not scene data: what a feed or an icon may cost.
  ads::WebLimits feedLimits{};
  ads::WebLimits iconLimits{.maxBodyBytes = 1024 * 1024};

 private:
  std::string feedAddress() const;
  void attemptFetch();
  void retryAfterWait();
  void onFeedAnswer(const ads::WebResponse& response);
  void keepEntries(FeedReading reading);
  void downloadIcon(std::size_t index);
  void onIconAnswer(std::size_t index, const ads::WebResponse& response);
  using AnswerHandler = std::function<void(ServerIconAD&, const ads::WebResponse&)>;
  // Sends a GET whose answer reaches `handler` while this behaviour lives.
  void send(const std::string& address, const ads::WebLimits& limits, AnswerHandler handler);

  std::vector<ads::WebRequests::Id> requests_;
};

// One icon slot of the more-games panel (an object with an Image and a
// Button). It stays hidden until the entry at `indexOfAd` has its icon, then
// shows it for good; a slot past the last entry stays hidden for good. Like
// every behaviour it starts when first on screen: when the panel first opens.
class TSIconAds : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void start() override;

  void onclick();

  int indexOfAd = 0;
  bool showingAd = false;

 private:
  void waitForEntry();
  void checkEntry();
};

// Fits its object to the camera each time it is enabled: scaled by the
// camera's size and moved to the screen's left edge.
class ScaleIcons : public engine::Behaviour {
 public:
  void onEnable() override;
};
