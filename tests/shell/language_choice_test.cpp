// The parents' language choice in the real main menu: behind the gate, spoken at once, kept in
// the settings, and laid out as the language reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/language.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "engine/translation.hpp"
#include "shell/language_choice.hpp"
#include "shell/main_menu.hpp"
#include "support/driver.hpp"
#include "support/gate_fixture.hpp"

namespace {

// Each test loads the real main menu scene, accepts the privacy notice, then works the menu by
// clicking objects by path and stepping time. The shared helper goes through the settings and the
// grown-ups' gate; the tests then pick a button in the grid and check the spoken language, the
// stored setting, the open panels and the mirrored positions. The language state and the menu's
// panel flag are static, so the fixture sets them before the scene loads.
const std::filesystem::path kSource = TIDYHOUSE_SOURCE_DIR;

class LanguageChoiceTest : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Bases are built before members, so engine does not exist yet when Driver is handed it; it may
  // be used only from this body on.
  LanguageChoiceTest() : Driver(engine, kFrame) {
    Logo::isPanelActive = false;
    engine::Translations::setCatalogDirectory(TIDYHOUSE_CATALOG_DIR);
    // Differs from both the starting "en" and the chosen "de", so a return to the device's
    // language can't be mistaken for either.
    engine::Translations::setSystemLanguages({"ru_RU.UTF-8"});
    engine::Translations::speak("en");
    for (const char* clip : {"music", "click-1", "click-2", "pop"}) {
      engine.clips().add({.name = clip, .seconds = 1});
    }
    engine.loadSceneNow(0);
    engine.step(kFrame);
    // The menu ignores the back key until the notice is accepted, and later tests press that key.
    click("/Privacy Notice/Box/Accept");
    seconds(3.2);
  }
  ~LanguageChoiceTest() override {
    engine::Translations::setSystemLanguages({});
    engine::Translations::speak("en");
  }

  // A grown-up opens the language choice from the settings panel.
  void openTheChoice() {
    // A second call in one test may find the settings still open; they are then not clicked again.
    if (!at("/Canvas/LanguageButton").activeInHierarchy()) {
      click("/Canvas/Settings");
      seconds(0.5);
    }
    click("/Canvas/LanguageButton");
    GrownUpsGate& gate = *at("/Grown-ups Gate").getComponent<GrownUpsGate>();
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(gate.isOpen());
    gatetest::answer(gate, gatetest::rightAnswer(gate));
    step(1);
    ASSERT_TRUE(at("/Language Choice/Panel").activeInHierarchy());
  }

  float xOf(const std::string& path) const { return at(path).localPosition().x; }

  engine::RecordingServices services;
  // Members are built in declaration order: options points at services, and engine needs both.
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles = {kSource / "scenes/main_menu.json"};
    o.artDirectory = kSource / "art";
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};
};

TEST_F(LanguageChoiceTest, AWrongAnswerLeavesTheChoiceShut) {
  click("/Canvas/Settings");
  seconds(0.5);
  click("/Canvas/LanguageButton");
  GrownUpsGate& gate = *at("/Grown-ups Gate").getComponent<GrownUpsGate>();
  ASSERT_TRUE(gate.isOpen());
  gatetest::answer(gate, gatetest::rightAnswer(gate) + 1);
  step(1);
  EXPECT_FALSE(at("/Language Choice/Panel").activeInHierarchy());
  EXPECT_TRUE(services.openedUrls.empty());
}

TEST_F(LanguageChoiceTest, AChosenLanguageIsSpokenAtOnceAndKept) {
  openTheChoice();
  click("/Language Choice/Panel/Box/Grid/de");
  EXPECT_EQ(engine::Translations::language(), "de");
  EXPECT_EQ(engine::tr("Keep playing"), "Weiterspielen");
  EXPECT_FALSE(at("/Language Choice/Panel").activeInHierarchy());
  EXPECT_EQ(engine.settings().getInt(engine::kLanguageSettingKey),
            engine::languageSettingValue("de"));
  EXPECT_TRUE(services.openedUrls.empty());

  // Following the device again speaks its language and forgets the choice.
  openTheChoice();
  click("/Language Choice/Panel/Box/Grid/Device");
  EXPECT_EQ(engine::Translations::language(), "ru");
  // The default of -1 tells a stored 0, which means following the device, from a missing key.
  EXPECT_EQ(engine.settings().getInt(engine::kLanguageSettingKey, -1), 0);
}

TEST_F(LanguageChoiceTest, ARightToLeftLanguageMirrorsTheChoicesOrder) {
  const float keepPlaying = xOf("/Canvas/Exit Panel/Box/Keep Playing");
  const float english = xOf("/Language Choice/Panel/Box/Grid/en");
  ASSERT_LT(keepPlaying, 0);
  ASSERT_LT(english, 0);  // the first column, at the left
  openTheChoice();
  click("/Language Choice/Panel/Box/Grid/ar");
  step(1);
  EXPECT_TRUE(engine::Translations::rightToLeft());
  engine.input().pressBackKey();
  seconds(0.6);
  ASSERT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());
  // Mirroring flips the sign of x: a button at -2 would move to 2.
  EXPECT_FLOAT_EQ(xOf("/Canvas/Exit Panel/Box/Keep Playing"), -keepPlaying);
  engine.input().pressBackKey();
  seconds(0.6);
  // The grid is mirrored too, though its panel is closed by now.
  EXPECT_FLOAT_EQ(xOf("/Language Choice/Panel/Box/Grid/en"), -english);
  openTheChoice();
  click("/Language Choice/Panel/Box/Grid/en");
  step(1);
  engine.input().pressBackKey();
  seconds(0.6);
  EXPECT_FLOAT_EQ(xOf("/Canvas/Exit Panel/Box/Keep Playing"), keepPlaying);
  EXPECT_FLOAT_EQ(xOf("/Language Choice/Panel/Box/Grid/en"), english);
}

TEST_F(LanguageChoiceTest, TheBackKeyClosesTheChoice) {
  openTheChoice();
  engine.input().pressBackKey();
  step(2);
  EXPECT_FALSE(at("/Language Choice/Panel").activeInHierarchy());
  // The same key opens the exit panel when nothing else is open, so one press must not do both.
  EXPECT_FALSE(at("/Canvas/Exit Panel").activeInHierarchy());
}

}  // namespace
