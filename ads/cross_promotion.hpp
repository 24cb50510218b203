#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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
// scene starts, if one is configured (offersMoreGames). Icons are then downloaded in feed order, a
// few at a time, and only as many as the panel has slots: the icon slot k shows the k-th entry
// whose icon decoded, so an entry with a broken icon gives its place to the
// next one. Only the first kMostFeedEntries entries of a feed are read.
//
// The feed is fetched until one attempt reads it. While the device has no
// network, and after an attempt the server fails (no answer, a status other
// than 200, or a body that is not a JSON array), the next attempt waits
// `waitTime` seconds, which grows by one second an attempt up to ten: a broken
// server is never asked again in a tight loop.
//
// Icon addresses may be relative to the feed's. Icons are decoded by
// engine::iconDecoder(), which the platform installs; the answers are taken in
// this behaviour's frame update.
class ServerIconAD : public engine::Behaviour {
 public:
  static constexpr int kLongestWaitSeconds = 10;
  // Far more than a panel ever shows, and a bound on the work a huge feed costs.
  static constexpr std::size_t kMostFeedEntries = 64;
  // Icons downloading at once: a panel's three slots fill in one round trip, and a feed of
  // thousands never opens more than these few connections.
  static constexpr std::size_t kConcurrentIconDownloads = 3;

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

  // Whether a feed is configured (--feed, or the scene's fetchURL). Without one the game fetches
  // nothing and the menu shows no more-games button: a button that could never show a game.
  bool offersMoreGames() const;

  // The index in fetchedAds of the entry icon slot `slot` shows: the slot-th entry, in feed
  // order, whose icon decoded. Empty while that is not known yet, and for good when there is
  // none; slotMayFill tells which.
  std::optional<std::size_t> entryOfSlot(int slot) const;
  bool slotMayFill(int slot) const;

  void MoreGamesClicked();
  void CancelMoreGames();
  void ShowAdsPanel();
  void HideAdsPanel();

  // Set in the scene: empty in the game's own, where only --feed configures a feed.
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
  // An icon is a few KiB: one that takes longer than this is given up on, so that a slow server
  // holds up the next icon for seconds, not half a minute.
  ads::WebLimits iconLimits{.totalTimeoutMs = 10'000, .maxBodyBytes = 1024 * 1024};

 private:
  std::string feedAddress() const;
  void attemptFetch();
  void retryAfterWait();
  void onFeedAnswer(const ads::WebResponse& response);
  void keepEntries(FeedReading reading);
  // Starts icon downloads while fewer than kConcurrentIconDownloads run and the decoded and
  // downloading icons do not yet fill the slots.
  void downloadMoreIcons();
  bool downloadIcon(std::size_t index);
  void onIconAnswer(std::size_t index, const ads::WebResponse& response);
  bool decodeIcon(std::size_t index, const ads::WebResponse& response);
  // Settles the entry's icon (decoded or not) and gives the slots the entries that are theirs.
  void iconSettled(std::size_t index, bool decoded);
  using AnswerHandler = std::function<void(ServerIconAD&, const ads::WebResponse&)>;
  // Sends a GET whose answer reaches `handler` while this behaviour lives.
  void send(const std::string& address, const ads::WebLimits& limits, AnswerHandler handler);

  std::vector<ads::WebRequests::Id> requests_;

  enum class Icon { NotSettled, Decoded, Failed };
  std::vector<Icon> icons_;   // by entry of fetchedAds
  std::size_t nextIcon_ = 0;  // the next entry whose icon to download
  std::size_t iconsDownloading_ = 0;
  std::size_t iconsDecoded_ = 0;
  std::size_t settledEntries_ = 0;        // entries before this one have all settled
  std::vector<std::size_t> slotEntries_;  // the entry of each slot, in slot order
};

// One icon slot of the more-games panel (an object with an Image and a
// Button). It stays hidden until the `indexOfAd`-th entry whose icon decoded is
// known, then shows it for good; a slot past the last such entry stays hidden
// for good. Like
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
