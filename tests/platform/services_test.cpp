/*
 * Checks the desktop services without opening a browser or depending on the machine's network.
 * URLs go through the allow list directly and through a headless `DesktopServices`, whose log
 * shows what it would have done. Child processes are real but harmless commands, run to see that
 * arguments arrive intact and that failures are reported. Reachability is tested on hand-made
 * interface lists, which `Interfaces` builds in the form the system call returns.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "platform/process.hpp"

namespace platformtest {
namespace {

struct UrlCase {
  const char* url;
  bool allowed;
};

class UrlAllowListTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlAllowListTest, OpensOnlyWebAndStoreUrlsWithAHost) {
  EXPECT_EQ(platform::linkAllowed(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlAllowListTest,
    ::testing::Values(
        UrlCase{"https://play.example.com/store/apps/details?id=com.tidyhouse.game", true},
        UrlCase{"http://example.com", true}, UrlCase{"HTTPS://EXAMPLE.COM/", true},
        UrlCase{"market://details?id=com.tidyhouse.game", true},
        // Shell syntax is just text of the address; no shell ever reads it.
        UrlCase{"https://example.com/a;b&c|d$(id)`id`'\"<>", true},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"-https://example.com", false}, UrlCase{"--help", false},
        UrlCase{"ftp://example.com", false}, UrlCase{"https:example.com", false},
        UrlCase{"https://", false}, UrlCase{"https:///path", false}, UrlCase{"", false},
        UrlCase{"example.com", false}, UrlCase{"https://example.com/a b", false},
        UrlCase{"https://example.com/\n--new-window", false},
        UrlCase{"https://example.com/\t", false}, UrlCase{"httpsx://example.com", false},
        UrlCase{"1http://example.com", false}));

TEST(ProcessTest, PassesEveryArgumentThroughUntouched) {
  const std::string tricky = "a;b $(echo no) `echo no` | c && d > e '\" * ~";
  // `printf` repeats its format while arguments are left, so each argument comes back in its own
  // brackets. A shell in between would have expanded or split the first one, and "-n" shows that a
  // later argument with a dash is still plain data.
  auto output = platform::runForOutput({"printf", "[%s]", tricky, "-n"});
  ASSERT_TRUE(output);
  EXPECT_EQ(*output, "[" + tricky + "][-n]");
}

TEST(ProcessTest, ReportsProgramsThatCannotRun) {
  EXPECT_FALSE(platform::runForOutput({"tidyhouse-no-such-program"}));
  // Unlike the name above, `false` does start, but it exits with a non-zero status; that too must
  // give no output value instead of an empty string.
  EXPECT_FALSE(platform::runForOutput({"false"}));
}

TEST(DesktopServicesTest, HeadlessRunsOnlyLogTheUrl) {
  // The capture has to exist before the calls below, since the log is the only trace a headless
  // `openUrl` leaves for the test.
  engine::LogCapture log;
  platform::DesktopServices services(true, "com.tidyhouse.game", std::nullopt);
  services.openUrl("https://example.com/more-games");
  services.openUrl("file:///etc/passwd");
  EXPECT_TRUE(log.contains("open URL (headless, not launched): https://example.com/more-games"));
  EXPECT_TRUE(log.contains("refused to open URL: file:///etc/passwd"));
  EXPECT_EQ(services.packageIdentifier(), "com.tidyhouse.game");
}

TEST(DesktopServicesTest, TheNetworkOptionOverridesTheInterfaces) {
  // `NotReachable` is in the list because a given option must win even when it says there is no
  // network; only `std::nullopt` leaves the option unset.
  for (auto network : {engine::Reachability::NotReachable, engine::Reachability::ViaCarrier,
                       engine::Reachability::ViaLocalAreaNetwork}) {
    platform::DesktopServices services(true, "id", network);
    EXPECT_EQ(services.reachability(), network);
  }
}

TEST(DesktopServicesTest, QuitIsRemembered) {
  platform::DesktopServices services(true, "id", std::nullopt);
  EXPECT_FALSE(services.quitRequested());
  services.quit();
  EXPECT_TRUE(services.quitRequested());
}

// A list of interfaces as getifaddrs would return it.
class Interfaces {
 public:
  // Callable only on a temporary, so calls can be chained inside an expression. The returned
  // reference is to that same temporary, so it must be moved into a `Case` before the full
  // expression ends.
  Interfaces&& add(const char* name, unsigned flags, std::optional<int> family) && {
    entries_.push_back({name, flags, family, {}, {}});
    return std::move(*this);
  }
  // The returned pointers lead into `entries_`. They hold only until another entry is added or
  // this object goes away.
  const ifaddrs* list() {
    // Linked only now, when the entries have stopped moving.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      // Clearing the node first leaves `ifa_addr` null for an entry without a family, as the
      // system does for an interface with no address, and lets `list` be called again.
      e.interface = {};
      // A short string may keep its characters inside the string object itself, so this pointer
      // would dangle if the entry moved after it was taken.
      e.interface.ifa_name = e.name.data();
      e.interface.ifa_flags = e.flags;
      if (e.family) {
        // Only the family is filled in; the address bytes stay zero.
        e.address.ss_family = static_cast<sa_family_t>(*e.family);
        e.interface.ifa_addr = reinterpret_cast<sockaddr*>(&e.address);
      }
      e.interface.ifa_next = i + 1 < entries_.size() ? &entries_[i + 1].interface : nullptr;
    }
    return entries_.empty() ? nullptr : &entries_.front().interface;
  }

 private:
  struct Entry {
    std::string name;
    unsigned flags;
    std::optional<int> family;
    ifaddrs interface;
    sockaddr_storage address;
  };
  std::vector<Entry> entries_;
};

TEST(ReachabilityTest, NeedsAnInterfaceBesidesLoopbackThatIsUpWithAnAddress) {
  using engine::Reachability;
  const unsigned up = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* name;
    Interfaces interfaces;
    Reachability expected;
  };
  std::vector<Case> cases;
  cases.push_back({"none", Interfaces(), Reachability::NotReachable});
  // The loopback entry is up, running and has an IPv4 address, so the `IFF_LOOPBACK` flag is the
  // only thing that can rule it out.
  cases.push_back({"loopback only", Interfaces().add("lo", up | IFF_LOOPBACK, AF_INET),
                   Reachability::NotReachable});
  cases.push_back({"wired IPv4",
                   Interfaces().add("lo", up | IFF_LOOPBACK, AF_INET).add("eth0", up, AF_INET),
                   Reachability::ViaLocalAreaNetwork});
  cases.push_back(
      {"wifi IPv6", Interfaces().add("wlan0", up, AF_INET6), Reachability::ViaLocalAreaNetwork});
  cases.push_back({"down", Interfaces().add("eth0", 0, AF_INET), Reachability::NotReachable});
  // On Linux `AF_PACKET` marks a link-level entry, which carries a hardware address and no IP
  // address, so an interface that is up still does not count.
  cases.push_back({"link without address", Interfaces().add("eth0", up, AF_PACKET),
                   Reachability::NotReachable});
  // Here `ifa_addr` is null, so the code under test must check the pointer before it reads the
  // family.
  cases.push_back({"no address at all", Interfaces().add("tun0", up, std::nullopt),
                   Reachability::NotReachable});
  // The loop takes a mutable reference because `list` writes the links into the entries.
  for (auto& c : cases) {
    EXPECT_EQ(platform::reachabilityOf(c.interfaces.list()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace platformtest
