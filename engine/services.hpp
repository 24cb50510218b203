#pragma once

#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalAreaNetwork };

// What the game asks of the machine it runs on.
class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual void openUrl(const std::string& url) = 0;
  virtual void quit() = 0;
  virtual std::string packageIdentifier() const = 0;
  virtual Reachability reachability() const = 0;
  virtual void setKeepScreenOn(bool on) = 0;
  // Whether the target has an app store that opens "market://" links. The desktop and the page
  // have none: there only web pages open, and a store link would lead nowhere.
  virtual bool hasStore() const = 0;
};

// Services that do nothing but remember what was asked: for tests and for
// runs without a machine behind them.
class RecordingServices : public AppServices {
 public:
  void openUrl(const std::string& url) override { openedUrls.push_back(url); }
  void quit() override { quitRequested = true; }
  std::string packageIdentifier() const override { return package; }
  Reachability reachability() const override { return network; }
  void setKeepScreenOn(bool on) override { keepScreenOn = on; }
  bool hasStore() const override { return store; }

  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  bool keepScreenOn = false;
  std::string package = "com.tidyhouse.game";
  Reachability network = Reachability::NotReachable;
  bool store = false;
};

}  // namespace engine
