// The language a run starts in: --lang, then the grown-ups' stored choice, then the system's.

#include "app/start_language.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/language.hpp"
#include "engine/settings.hpp"

namespace {

// Each row sets up to three sources and the code expected from them. A present flag ends the
// search even when nothing in it matches: "fi" gives "en" although "ar" is stored and the system
// says "ru".
TEST(StartLanguage, TheFirstSourceThatNamesALanguageWins) {
  struct Case {
    std::optional<std::string> flag;
    std::optional<std::string> stored;
    std::vector<std::string> system;
    std::string chosen;
    std::string why;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {}, "en", "nothing asks: English"},
      {std::nullopt, std::nullopt, {"ru_RU.UTF-8"}, "ru", "the system's language"},
      {std::nullopt, std::nullopt, {"fi", "el"}, "el", "down the system's list"},
      {std::nullopt, "ar", {"ru_RU.UTF-8"}, "ar", "the grown-ups' choice before the system's"},
      {"de", "ar", {"ru_RU.UTF-8"}, "de", "--lang before everything"},
      {"fi:nl", "ar", {"ru"}, "nl", "down the --lang list"},
      {"fi", "ar", {"ru"}, "en", "a --lang list that ships nothing speaks English"},
  };
  for (const auto& c : cases) {
    // A new store for each row keeps one row's stored choice from reaching the next.
    engine::SettingsStore settings{std::filesystem::path()};
    // Without a choice the key stays unset, which is a different case from the stored 0 tested
    // below.
    if (c.stored) {
      settings.setInt(engine::kLanguageSettingKey, engine::languageSettingValue(*c.stored));
    }
    EXPECT_EQ(app::startLanguage(c.flag, settings, c.system), c.chosen) << c.why;
  }
}

TEST(StartLanguage, AStoredValueOfNoLanguageFollowsTheSystem) {
  engine::SettingsStore settings{std::filesystem::path()};
  settings.setInt(engine::kLanguageSettingKey, 12345);
  EXPECT_EQ(app::startLanguage(std::nullopt, settings, {"tr_TR"}), "tr");
  // Overwrites 12345 under the same key, so this check sees 0 alone.
  settings.setInt(engine::kLanguageSettingKey, 0);
  EXPECT_EQ(app::startLanguage(std::nullopt, settings, {"tr_TR"}), "tr");
}

}  // namespace
