// Every text of every catalog, drawn as the game draws it: some font of the chain has all its
// characters, the language's own font has the characters of its catalog, and the text fits its
// box at the size the scenes give it (shrunk at most to the floor, never beyond).

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/grown_ups_gate.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/language.hpp"
#include "engine/message_catalog.hpp"
#include "engine/text_script.hpp"
#include "engine/translation.hpp"
#include "feedback/game_sounds.hpp"
#include "platform/text_cache.hpp"

namespace {

const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;
const std::filesystem::path kCatalogDir = TIDYHOUSE_CATALOG_DIR;

// A text as a scene shows it: its English words, its size and its box in canvas units.
struct Shown {
  std::string english;
  float fontSize = 0;
  engine::Vec2 box;
  std::string where;
};

// Every Text of every scene, read from the loaded scenes so that the templates' sizes apply.
std::vector<Shown> sceneTexts() {
  static const char* const kScenes[] = {"main_menu",   "room_selection", "loading", "bathroom",
                                        "dining_room", "kitchen",        "bedroom"};
  engine::EngineOptions options;
  for (const char* scene : kScenes) {
    options.sceneFiles.push_back(kSourceDir / "scenes" / (std::string(scene) + ".json"));
  }
  options.artDirectory = kSourceDir / "art";
  engine::Engine engine(std::move(options));
  // The scenes name their sounds; how loud they are matters nothing here.
  for (auto& synth : synthesizeGameClips(8000, recordedLoudness)) {
    engine.clips().add(
        {synth.name, synth.seconds(), synth.sampleRate, synth.channels, std::move(synth.samples)});
  }
  std::vector<Shown> texts;
  for (int scene = 0; scene < static_cast<int>(std::size(kScenes)); ++scene) {
    engine.loadSceneNow(scene);
    for (engine::GameObject* object : engine.objectsInHierarchyOrder()) {
      for (auto* text : object->getComponents<engine::Text>()) {
        texts.push_back({text->text, text->fontSize, text->size, object->path()});
      }
    }
  }
  return texts;
}

// The texts the code sets, in the boxes it sets them in (ads/grown_ups_gate.cpp fills the gate's
// question, whose box is the scene's; ads/test_ads_sdk.cpp builds its own on a 1920-unit canvas).
struct CodeText {
  std::string pattern;
  std::string plural;  // empty: no plural
  float fontSize;
  engine::Vec2 box;
};
const CodeText kCodeTexts[] = {
    {"Test ad", "", 120, {1920, 180}},
    {"Test ad", "", 52, {960, 100}},
    {"Interstitial", "", 48, {1920, 80}},
    {"Rewarded video", "", 48, {1920, 80}},
    {"Reward in %d second", "Reward in %d seconds", 64, {1920, 100}},
    {"Reward earned", "", 64, {1920, 100}},
};

// The English texts of the desktop entry and the AppStream file: read by the desktop, not drawn
// by the game, so the game's fonts need not have their characters.
std::vector<std::string> desktopTexts() {
  std::ifstream pot(kSourceDir / "po" / "tidyhouse.pot");
  std::vector<std::string> texts;
  bool fromDist = false;
  for (std::string line; std::getline(pot, line);) {
    if (line.starts_with("#: ")) {
      fromDist = line.find("dist/") != std::string::npos;
    } else if (line.starts_with("msgid \"") && fromDist) {
      texts.push_back(line.substr(7, line.size() - 8));
      fromDist = false;
    }
  }
  return texts;
}

class CatalogTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    auto game = platform::findGameFont({});
    ASSERT_TRUE(game) << "Comic Neue is not installed";
    std::vector<std::filesystem::path> faces{*game};
    for (auto& face : platform::findScriptFonts({})) {
      faces.push_back(face);
    }
    ASSERT_EQ(faces.size(), 4u) << "a script's font is not installed (scripts/setup)";
    texts_ = new platform::TextCache(renderer_, faces);
  }
  static void TearDownTestSuite() {
    delete texts_;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    engine::Translations::use("en", engine::MessageCatalog());
    TTF_Quit();
  }

  static void speak(std::string_view code) {
    engine::Translations::setCatalogDirectory(kCatalogDir);
    engine::Translations::speak(code);
    ASSERT_EQ(engine::Translations::language(), code);
  }

  static inline SDL_Surface* surface_ = nullptr;
  static inline SDL_Renderer* renderer_ = nullptr;
  static inline platform::TextCache* texts_ = nullptr;
};

TEST_F(CatalogTextTest, ATextTooBigForItsBoxShrinksToTheFloorAndNoFurther) {
  speak("en");
  struct Case {
    std::string text;
    engine::Vec2 box;
    float lowest;
    float highest;
  };
  const Case cases[] = {
      {"Leave", {400, 100}, 1, 1},                            // fits as it is
      {"Which room shall we tidy?", {440, 70}, 0.7f, 0.95f},  // a little too wide: shrinks
      {"Which room shall we tidy? Which room shall we tidy? Which room?",
       {300, 60},
       0.7f,
       0.7f},  // far too big: the floor
  };
  for (const auto& c : cases) {
    const float scale = texts_->fitScale(c.text, 48, c.box.x, c.box.y);
    EXPECT_GE(scale, c.lowest) << c.text;
    EXPECT_LE(scale, c.highest) << c.text;
  }
}

TEST_F(CatalogTextTest, EveryCatalogOfTheListIsShippedAndReads) {
  std::ifstream linguas(kSourceDir / "po" / "LINGUAS");
  std::vector<std::string> listed;
  for (std::string line; std::getline(linguas, line);) {
    if (!line.empty() && line[0] != '#') {
      listed.push_back(line);
    }
  }
  std::vector<std::string> shipped;
  for (const auto& language : engine::shippedLanguages()) {
    if (language.code != engine::kSourceLanguage) {
      shipped.emplace_back(language.code);
    }
  }
  EXPECT_EQ(listed, shipped);
  for (const auto& code : shipped) {
    speak(code);
    EXPECT_GT(engine::Translations::catalog().size(), 30u) << code;
  }
}

TEST_F(CatalogTextTest, EveryCharacterOfEveryCatalogHasAGlyph) {
  for (const auto& language : engine::shippedLanguages()) {
    EXPECT_TRUE(texts_->covered(std::string(language.ownName))) << language.ownName;
    if (language.code == engine::kSourceLanguage) {
      continue;
    }
    speak(language.code);
    std::set<std::string> notDrawn;
    for (const auto& english : desktopTexts()) {
      notDrawn.emplace(engine::tr(english));
    }
    ASSERT_GT(notDrawn.size(), 5u);
    std::size_t languageFace = texts_->faceCount();
    engine::Translations::catalog().forEachTranslation([&](const std::string& pattern) {
      if (notDrawn.contains(pattern)) {
        return;
      }
      // As shown: its directives filled with a word or a number of the language.
      const std::string text = engine::fillIn(pattern, {engine::tr("seven"), "7"});
      EXPECT_TRUE(texts_->covered(text)) << language.code << ": " << text;
      // Beyond words in plain ASCII (the game's name), a language reads in one font.
      const std::u32string characters = engine::codePoints(text);
      if (std::all_of(characters.begin(), characters.end(), [](char32_t c) { return c < 0x80; })) {
        return;
      }
      const std::size_t face = texts_->settingFor(text).face;
      if (languageFace == texts_->faceCount()) {
        languageFace = face;
      }
      EXPECT_EQ(face, languageFace)
          << language.code << " sets \"" << text << "\" in " << texts_->faceFile(face);
    });
  }
}

TEST_F(CatalogTextTest, EveryTextFitsItsBoxInEveryLanguage) {
  const std::vector<Shown> shown = sceneTexts();
  ASSERT_GT(shown.size(), 15u);
  const auto question = std::find_if(shown.begin(), shown.end(), [](const Shown& text) {
    return text.where.ends_with("Grown-ups Gate/Panel/Box/Question");
  });
  ASSERT_NE(question, shown.end());
  for (const auto& language : engine::shippedLanguages()) {
    speak(language.code);
    for (const auto& text : shown) {
      if (text.english.empty()) {
        continue;  // filled by the code: the table below
      }
      const std::string words(engine::tr(text.english));
      EXPECT_TRUE(texts_->fitsAtFloor(words, text.fontSize, text.box.x, text.box.y))
          << language.code << ": " << text.where << " (" << text.box.x << "x" << text.box.y
          << " at " << text.fontSize << "): " << words;
    }
    for (const auto& code : kCodeTexts) {
      for (unsigned long n = 1; n <= (code.plural.empty() ? 1u : 5u); ++n) {
        const std::string words =
            code.plural.empty()
                ? std::string(engine::tr(code.pattern))
                : engine::fillIn(engine::trn(code.pattern, code.plural, n), {std::to_string(n)});
        EXPECT_TRUE(texts_->fitsAtFloor(words, code.fontSize, code.box.x, code.box.y))
            << language.code << ": " << words;
      }
    }
    for (int first = GrownUpsGate::kSmallestFactor; first <= GrownUpsGate::kLargestFactor;
         ++first) {
      for (int second = GrownUpsGate::kSmallestFactor; second <= GrownUpsGate::kLargestFactor;
           ++second) {
        const std::string words = engine::fillIn(
            engine::tr("What is %s times %s?"),
            {engine::tr(ads::numberInWords(first)), engine::tr(ads::numberInWords(second))});
        EXPECT_TRUE(
            texts_->fitsAtFloor(words, question->fontSize, question->box.x, question->box.y))
            << language.code << ": " << words;
      }
    }
  }
}

}  // namespace
