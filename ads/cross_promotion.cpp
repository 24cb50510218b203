/*
 * Fetches a list of promoted apps, downloads their icons and shows them in a panel's slots.
 * ServerIconAD does the network work as a chain of callbacks: a feed attempt repeats after
 * failures until one is read, its entries are filtered into fetchedAds, and icon downloads then
 * refill themselves as answers come in. TSIconAds reaches it through serverAdInstance and polls
 * entryOfSlot until its slot has an entry or can no longer get one. Both sides rely on fetchedAds
 * keeping its order and size once filled, because entries are passed around by index. ScaleIcons
 * separately fits an object to the camera.
 */
#include "ads/cross_promotion.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "ads/mob_ads_network.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/routine.hpp"

TIDYHOUSE_BEHAVIOUR(ServerIconAD);
TIDYHOUSE_BEHAVIOUR(TSIconAds);
TIDYHOUSE_BEHAVIOUR(ScaleIcons);

namespace {

using engine::Log;

// A body is logged only in part: enough to recognise it, not a page of noise.
constexpr std::size_t kLoggedBodyCharacters = 300;

std::string& feedOverride() {
  static std::string address;
  return address;
}

std::string excerpt(const std::string& body) {
  if (body.size() <= kLoggedBodyCharacters) {
    return body;
  }
  return body.substr(0, kLoggedBodyCharacters) + "...";
}

std::string failureText(const ads::WebResponse& response) {
  return response.networkError ? response.error : "HTTP status " + std::to_string(response.status);
}

}  // namespace

// ServerIconAD --------------------------------------------------------------

void ServerIconAD::setFeedAddressOverride(std::string address) {
  feedOverride() = std::move(address);
}

const std::string& ServerIconAD::feedAddressOverride() {
  return feedOverride();
}

void ServerIconAD::fields(engine::FieldVisitor& v) {
  v.field("fetchURL", fetchURL);
  v.field("AdsPanel", AdsPanel);
  v.field("iconsPlacements", iconsPlacements);
  v.field("moreGamesButton", moreGamesButton);
  v.state("Escape", Escape);
  v.state("adsFetched", adsFetched);
  v.state("waitTime", waitTime);
  v.state("attachedObjects", attachedObjects);
  // The dump shows the entries by identifier, with the ready ones marked.
  std::vector<std::string> entries;
  for (const IconAd& ad : fetchedAds) {
    entries.push_back(ad.bundle_id + (ad.ready ? " (ready)" : ""));
  }
  v.state("fetchedAds", entries);
}

void ServerIconAD::awake() {
  // A duplicate leaves before it touches the placements or starts a fetch, so one instance at a
  // time owns the feed and the slots.
  if (serverAdInstance && serverAdInstance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  serverAdInstance = this;
  // Hidden before the feed check, so the slots also stay hidden when no feed is configured;
  // iconSettled shows them one by one.
  for (auto& placement : iconsPlacements) {
    if (placement) {
      placement->setActive(false);
    }
  }
  if (!offersMoreGames()) {
    // No feed was configured: nothing is fetched and there is no button that could show nothing.
    if (moreGamesButton) {
      moreGamesButton->setActive(false);
    }
    return;
  }
  engine().routines().start(*this).then([this] { attemptFetch(); });
}

void ServerIconAD::update() {
  // Only an instance waiting for answers polls, so the requests move on once a frame.
  if (!requests_.empty()) {
    ads::webRequests().poll();
  }
}

// The requests live in the shared ads::webRequests(), not in this object, so they have to be
// cancelled here by id.
void ServerIconAD::onDestroy() {
  for (ads::WebRequests::Id request : requests_) {
    ads::webRequests().cancel(request);
  }
  requests_.clear();
}

void ServerIconAD::operations(engine::OperationTable<ServerIconAD>& ops) {
  ops.add("MoreGamesClicked", &ServerIconAD::MoreGamesClicked)
      .add("CancelMoreGames", &ServerIconAD::CancelMoreGames)
      .add("ShowAdsPanel", &ServerIconAD::ShowAdsPanel)
      .add("HideAdsPanel", &ServerIconAD::HideAdsPanel);
}

std::string ServerIconAD::feedAddress() const {
  return feedOverride().empty() ? fetchURL : feedOverride();
}

bool ServerIconAD::offersMoreGames() const {
  return !feedAddress().empty();
}

// Being offline leads to another attempt, but an unusable address ends the chain, since asking
// again would not change it.
void ServerIconAD::attemptFetch() {
  if (engine().services().reachability() == engine::Reachability::NotReachable) {
    retryAfterWait();
    return;
  }
  std::string address = feedAddress();
  if (ads::resolveWebAddress({}, address).empty()) {
    Log::warning("promotion feed: no usable address (\"" + address + "\"); no more games shown");
    return;
  }
  send(address, feedLimits,
       [](ServerIconAD& self, const ads::WebResponse& r) { self.onFeedAnswer(r); });
}

// The wait uses the current waitTime and raises it only afterwards: from 1, repeated failures wait
// 1, 2, 3 and so on up to 10 seconds, then 10 each time. The icon slots read the same value as
// their polling period.
void ServerIconAD::retryAfterWait() {
  engine().routines().start(*this).wait(waitTime).then([this] {
    if (waitTime < kLongestWaitSeconds) {
      ++waitTime;
    }
    attemptFetch();
  });
}

void ServerIconAD::send(const std::string& address, const ads::WebLimits& limits,
                        AnswerHandler handler) {
  // The answer never comes before get returns, so the id is known by then.
  auto id = std::make_shared<ads::WebRequests::Id>(0);
  *id = ads::webRequests().get(
      address, limits,
      [self = engine::Ref<ServerIconAD>(this), id, handler](const ads::WebResponse& r) {
        if (self) {
          // Removed before the handler runs, because the handler may call send again and add to
          // requests_; what remains there is only what is still outstanding.
          std::erase(self->requests_, *id);
          handler(*self, r);
        }
      });
  requests_.push_back(*id);
}

// Each of the failures, whether no answer, a bad status or an unreadable body, schedules the next
// attempt. A readable feed ends the retries even if it holds no entries, so keepEntries runs once.
void ServerIconAD::onFeedAnswer(const ads::WebResponse& response) {
  if (!response.networkError) {
    Log::info("promotion feed: status " + std::to_string(response.status));
  }
  if (!response.ok()) {
    Log::warning("webRequest.isNetworkError");
    Log::warning(failureText(response));
    retryAfterWait();
    return;
  }
  FeedReading reading = readPromotionFeed(response.body, kMostFeedEntries);
  if (!reading.readable) {
    // Dropped with this one line, whatever is wrong with it.
    Log::warning("promotion feed: " + reading.error);
    retryAfterWait();
    return;
  }
  Log::debug("promotion feed: " + excerpt(response.body));
  keepEntries(std::move(reading));
}

void ServerIconAD::keepEntries(FeedReading reading) {
  for (const std::string& problem : reading.problems) {
    Log::warning("promotion feed: " + problem);
  }
  if (reading.ignored > 0) {
    Log::warning("promotion feed: " + std::to_string(reading.ignored) + " entries past the first " +
                 std::to_string(kMostFeedEntries) + " ignored");
  }
  Log::info("promotion feed: " + std::to_string(reading.entries.size()) + " entries read");
  const std::string ownPackage = engine().services().packageIdentifier();
  for (IconAd& ad : reading.entries) {
    // Inactive entries and the game's own app are skipped without a log line, as they are normal
    // in a feed. Of five entries with one inactive and one the game itself, three are kept, with
    // indexes 0 to 2.
    if (!ad.active || ad.bundle_id == ownPackage) {
      continue;
    }
    if (!isPackageIdentifier(ad.bundle_id)) {
      // The identifier goes into a store link; anything else could make it lead elsewhere.
      Log::warning("promotion feed: entry dropped: \"" + ad.bundle_id +
                   "\" is not a package identifier");
      continue;
    }
    fetchedAds.push_back(std::move(ad));
  }
  // Must match fetchedAds in length before any download starts, since iconSettled writes to it by
  // entry index, possibly at once for a bad address.
  icons_.assign(fetchedAds.size(), Icon::NotSettled);
  adsFetched = true;
  if (fetchedAds.empty() && AdsPanel) {
    AdsPanel->setActive(false);
  }
  downloadMoreIcons();
}

// Decoded and downloading icons together never exceed the placements. With three placements and
// five entries, 0, 1 and 2 start; if 1 fails first, the sum drops to two and entry 3 starts. If
// all three decode, entries 3 and 4 are never downloaded.
void ServerIconAD::downloadMoreIcons() {
  while (iconsDownloading_ < kConcurrentIconDownloads && nextIcon_ < fetchedAds.size() &&
         iconsDecoded_ + iconsDownloading_ < iconsPlacements.size()) {
    std::size_t index = nextIcon_++;
    Log::info("fetched " + std::to_string(index));
    if (downloadIcon(index)) {
      // Counting after the send works because no answer comes before get returns; onIconAnswer
      // takes this download off again.
      ++iconsDownloading_;
    } else {
      iconSettled(index, false);
    }
  }
}

// True means a request is out and onIconAnswer will settle the entry; false means nothing was sent
// and the caller must settle it.
bool ServerIconAD::downloadIcon(std::size_t index) {
  // Icons may be named relative to the feed, so a feed can be served from anywhere.
  std::string address = ads::resolveWebAddress(feedAddress(), fetchedAds[index].image_link);
  if (address.empty()) {
    Log::warning("www.isNetworkError || www.isHttpError");
    Log::warning("not an http or https address: \"" + fetchedAds[index].image_link + "\"");
    return false;
  }
  send(address, iconLimits,
       [index](ServerIconAD& self, const ads::WebResponse& r) { self.onIconAnswer(index, r); });
  return true;
}

// The order keeps the sum in downloadMoreIcons right: if it ran before iconSettled, an icon just
// decoded would count neither as downloading nor as decoded, and one download too many could
// start.
void ServerIconAD::onIconAnswer(std::size_t index, const ads::WebResponse& response) {
  --iconsDownloading_;
  iconSettled(index, decodeIcon(index, response));
  downloadMoreIcons();
}

bool ServerIconAD::decodeIcon(std::size_t index, const ads::WebResponse& response) {
  if (!response.ok()) {
    Log::warning("www.isNetworkError || www.isHttpError");
    Log::warning(failureText(response));
    return false;
  }
  const engine::IconDecoder* decoder = engine::iconDecoder();
  engine::DecodedImage pixels;
  std::string error;
  if (!decoder) {
    Log::warning("promotion icon " + std::to_string(index) + ": no icon decoder installed");
    return false;
  }
  if (!decoder->decode(response.body, pixels, error)) {
    Log::warning("promotion icon " + std::to_string(index) + ": " + error);
    return false;
  }
  IconAd& ad = fetchedAds[index];
  // The behaviour's serial and the entry's index are both in the name, so the entries of one feed
  // get different sprite names.
  std::string sprite = std::string(engine::kDownloadedSpritePrefix) + "promo/" +
                       std::to_string(serial()) + "/" + std::to_string(index);
  ad.myTexture = engine::DownloadedImage(sprite, std::move(pixels));
  ad.spriteRunTime = ad.myTexture.sprite();
  ad.ready = true;
  return true;
}

// Say entry 1 decodes first: entry 0 is unsettled, so no slot changes. When 0 then fails, the loop
// passes both, and slot 0 shows entry 1. When 2 decodes, it goes to slot 1.
void ServerIconAD::iconSettled(std::size_t index, bool decoded) {
  icons_[index] = decoded ? Icon::Decoded : Icon::Failed;
  iconsDecoded_ += decoded ? 1 : 0;
  // Slots take entries in feed order, so an entry waits for the ones before it to settle: the
  // slots then show the same entries however the downloads happen to finish.
  for (; settledEntries_ < icons_.size() && icons_[settledEntries_] != Icon::NotSettled;
       ++settledEntries_) {
    if (icons_[settledEntries_] != Icon::Decoded) {
      continue;
    }
    slotEntries_.push_back(settledEntries_);
    std::size_t slot = slotEntries_.size() - 1;
    // A placement left unset in the scene still uses up its slot number; later entries do not move
    // into it.
    if (slot < iconsPlacements.size() && iconsPlacements[slot]) {
      iconsPlacements[slot]->setActive(true);
    }
  }
}

std::optional<std::size_t> ServerIconAD::entryOfSlot(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slotEntries_.size()) {
    return std::nullopt;
  }
  return slotEntries_[static_cast<std::size_t>(slot)];
}

// False is final and makes TSIconAds stop polling. Before the feed is read the answer is true for
// any index. Afterwards, with three placements, slot 3 gets false even while entries remain
// unsettled.
bool ServerIconAD::slotMayFill(int slot) const {
  if (entryOfSlot(slot)) {
    return true;
  }
  // Icons are downloaded for the placements only, and while entries are unsettled.
  return !adsFetched || (slot >= 0 && static_cast<std::size_t>(slot) < iconsPlacements.size() &&
                         settledEntries_ < fetchedAds.size() &&
                         (iconsDownloading_ > 0 || nextIcon_ < fetchedAds.size()));
}

// fetchedAds is empty both before the feed arrives and when filtering kept nothing; either way the
// panel stays shut and the button stays visible.
void ServerIconAD::MoreGamesClicked() {
  if (fetchedAds.empty()) {
    HideAdsPanel();
    return;
  }
  ShowAdsPanel();
  if (moreGamesButton) {
    moreGamesButton->setActive(false);
  }
  Escape = true;
}

void ServerIconAD::CancelMoreGames() {
  if (MobAdsNetwork::instance) {
    MobAdsNetwork::instance->showBanner();
  }
  HideAdsPanel();
  if (moreGamesButton) {
    moreGamesButton->setActive(true);
  }
  Escape = false;
}

// Switches the panel alone; Escape and the button are kept in step by MoreGamesClicked and
// CancelMoreGames.
void ServerIconAD::ShowAdsPanel() {
  if (AdsPanel) {
    AdsPanel->setActive(true);
  }
}

void ServerIconAD::HideAdsPanel() {
  if (AdsPanel) {
    AdsPanel->setActive(false);
  }
}

// TSIconAds -----------------------------------------------------------------

void TSIconAds::fields(engine::FieldVisitor& v) {
  v.field("indexOfAd", indexOfAd);
  v.state("showingAd", showingAd);
}

void TSIconAds::start() {
  auto* image = gameObject().getComponent<engine::Image>();
  auto* button = gameObject().getComponent<engine::Button>();
  // checkEntry uses both components without testing them again, so polling must not begin unless
  // they exist.
  if (!image || !button) {
    Log::warning("TSIconAds on " + gameObject().path() + " needs an Image and a Button");
    return;
  }
  image->setEnabled(false);
  button->setEnabled(false);
  waitForEntry();
}

// Waits one period before the first look too, even if the entry is already known. If the feed was
// read on the third attempt, waitTime is 3 and the slot looks every three seconds.
void TSIconAds::waitForEntry() {
  ServerIconAD* server = ServerIconAD::serverAdInstance.get();
  if (!server) {
    return;
  }
  engine().routines().start(*this).wait(server->waitTime).then([this] { checkEntry(); });
}

void TSIconAds::checkEntry() {
  // Looked up again because the server may have gone during the wait; the slot then stops polling
  // and stays hidden.
  ServerIconAD* server = ServerIconAD::serverAdInstance.get();
  if (!server) {
    return;
  }
  std::optional<std::size_t> entry = server->entryOfSlot(indexOfAd);
  if (!entry) {
    if (server->slotMayFill(indexOfAd)) {
      waitForEntry();
    }
    return;  // past the last entry with an icon: hidden for good
  }
  const IconAd& ad = server->fetchedAds[*entry];
  auto* image = gameObject().getComponent<engine::Image>();
  auto* button = gameObject().getComponent<engine::Button>();
  image->sprite = ad.spriteRunTime;
  showingAd = true;
  // This point is reached once per slot, as no further wait is scheduled, so the button gets one
  // listener. It holds a Ref because a click may come after this behaviour is gone.
  button->addListener([self = engine::Ref<TSIconAds>(this)] {
    if (self) {
      self->onclick();
    }
  });
  image->setEnabled(true);
  button->setEnabled(true);
  server->attachedObjects.emplace_back(gameObject());
}

void TSIconAds::onclick() {
  ServerIconAD* server = ServerIconAD::serverAdInstance.get();
  // The entry is found again through the slot number rather than remembered, so a server that has
  // gone or has no entry for this slot makes the click do nothing.
  std::optional<std::size_t> entry = server ? server->entryOfSlot(indexOfAd) : std::nullopt;
  if (!showingAd || !entry) {
    return;
  }
  server->fetchedAds[*entry].CallIcon(engine());
}

// ScaleIcons ----------------------------------------------------------------

void ScaleIcons::onEnable() {
  engine::Camera* camera = engine().mainCamera();
  if (!camera) {
    return;
  }
  float s = camera->orthographicSize;
  // Sets the scale outright instead of multiplying the old one, so enabling repeatedly does not
  // add up: a camera size of 5 gives 900 by 900 each time. Only x of the position changes below.
  gameObject().setLocalScale({180 * s, 180 * s, 1});
  engine::Vec3 position = gameObject().position();
  position.x = camera->viewToWorld({0, 0}).x;
  gameObject().setPosition(position);
}
