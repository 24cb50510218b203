// The game's own reader of compiled catalogs, its plural rules, and the choice of a language from
// the environment, the settings and the command line.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/language.hpp"
#include "engine/message_catalog.hpp"
#include "engine/plural_rule.hpp"
#include "engine/translation.hpp"

namespace {

using engine::MessageCatalog;
using engine::PluralRule;

// The plural rules of the shipped languages, as their catalogs' headers write them.
const std::map<std::string, std::string> kRules = {
    {"en", "nplurals=2; plural=(n != 1);"},
    {"fr", "nplurals=2; plural=(n > 1);"},
    {"ru",
     "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
     "n%100>=20) ? 1 : 2);"},
    {"pl",
     "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"ar",
     "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
     "n%100>=11 ? 4 : 5);"},
    {"tr", "nplurals=2; plural=(n != 1);"},
};

// Mostly trips at the edges of each rule. Russian 11 ends in 1 but n%100 is 11, so it misses form
// 0, and its last digit is not 2 to 4, so it lands on form 2. Arabic 102 is not form 2, because
// that arm compares the whole n; n%100 is 2, which fails both range checks and leaves form 5.
TEST(PluralRule, PicksEachLanguagesForms) {
  struct Case {
    std::string language;
    unsigned long n;
    unsigned long form;
  };
  const Case cases[] = {
      {"en", 1, 0},   {"en", 0, 1},   {"en", 2, 1},   {"fr", 0, 0},  {"fr", 1, 0},  {"fr", 2, 1},
      {"ru", 1, 0},   {"ru", 21, 0},  {"ru", 11, 2},  {"ru", 3, 1},  {"ru", 22, 1}, {"ru", 12, 2},
      {"ru", 5, 2},   {"pl", 1, 0},   {"pl", 21, 2},  {"pl", 22, 1}, {"pl", 14, 2}, {"ar", 0, 0},
      {"ar", 1, 1},   {"ar", 2, 2},   {"ar", 3, 3},   {"ar", 10, 3}, {"ar", 11, 4}, {"ar", 99, 4},
      {"ar", 100, 5}, {"ar", 102, 5}, {"ar", 103, 3}, {"tr", 1, 0},  {"tr", 5, 1},
  };
  for (const auto& c : cases) {
    // The whole header value is parsed, count and expression together. Looking the language up
    // with at() makes a mistyped code throw instead of testing an empty rule.
    const PluralRule rule = PluralRule::fromHeader(kRules.at(c.language));
    EXPECT_EQ(rule.formFor(c.n), c.form) << c.language << " n=" << c.n;
  }
  EXPECT_EQ(PluralRule::fromHeader(kRules.at("ar")).forms(), 6u);
  // A rule built without any header must still answer: 1 gives form 0 and 7 gives form 1, as the
  // English rule would.
  EXPECT_EQ(PluralRule().formFor(1), 0u);
  EXPECT_EQ(PluralRule().formFor(7), 1u);
}

// Checks precedence, associativity and short-circuiting through the resulting form. It departs
// from C in one place: dividing by zero, or taking the remainder by it, must end in form 0 rather
// than a crash.
TEST(PluralRule, EvaluatesAsCDoes) {
  struct Case {
    std::string expression;
    unsigned long n;
    unsigned long form;
  };
  // In "1 || n/0" the expected form is 1, so the division on the right must not spoil the result.
  // "2*n+1-n" with n=1 is 2+1-1, form 2. "n>5?5:n" with 9 yields 5, the highest form that six
  // forms allow.
  const Case cases[] = {
      {"n/0", 5, 0},      {"n%0", 5, 0},      {"!n", 0, 1},      {"!!n", 7, 1},
      {"2*n+1-n", 1, 2},  {"(n)==(1)", 1, 1}, {"n<=1", 1, 1},    {"n>=2", 1, 0},
      {"0 && n/0", 3, 0}, {"1 || n/0", 3, 1}, {"n>5?5:n", 9, 5}, {"n != 1", 1, 0},
  };
  for (const auto& c : cases) {
    // Six forms, so that every value above is in range.
    const PluralRule rule = PluralRule::fromHeader("nplurals=6; plural=" + c.expression + ";");
    EXPECT_EQ(rule.formFor(c.n), c.form) << c.expression << " n=" << c.n;
  }
  // A form beyond the count of forms is the first form, never an index out of range.
  EXPECT_EQ(PluralRule::fromHeader("nplurals=2; plural=n;").formFor(5), 0u);
}

TEST(PluralRule, RefusesWhatIsNoRule) {
  // In order: no count, no expression, a count of 0 and one of 7, an unclosed bracket, a question
  // mark without its colon, a stray word after a complete expression, and an empty expression. The
  // last is balanced and would be valid C, but 200 nested brackets must be refused too, which
  // bounds how deep the parser recurses.
  const std::string broken[] = {
      "plural=n!=1;",
      "nplurals=2;",
      "nplurals=0; plural=0;",
      "nplurals=7; plural=0;",
      "nplurals=2; plural=(n!=1;",
      "nplurals=2; plural=n ? 1;",
      "nplurals=2; plural=n x 1;",
      "nplurals=2; plural=;",
      "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";",
  };
  for (const auto& header : broken) {
    // The header is printed on failure, since the loop otherwise gives no hint which entry was
    // accepted.
    EXPECT_THROW(PluralRule::fromHeader(header), engine::PluralRuleError) << header;
  }
}

// A compiled catalog written the way msgfmt writes it (little-endian, no hash table).
std::string compiled(const std::vector<std::pair<std::string, std::string>>& messages) {
  std::string tables;
  std::string strings;
  const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
  // Seven words of four bytes each; the loop near the end writes exactly these seven.
  const std::uint32_t header = 28;
  const std::uint32_t originals = header;
  const std::uint32_t translations = originals + count * 8;
  // The running offset of the next string, counted from the start of the file. Each table takes 8
  // bytes a message, so four messages put the originals at 28, the translations at 60 and the
  // first string at 92.
  std::uint32_t at = translations + count * 8;
  std::string originalTable;
  std::string translationTable;
  // Puts the lowest byte first whatever the machine's own byte order, so 0x950412de goes out as de
  // 12 04 95.
  const auto word = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
  };
  for (const auto& [id, text] : messages) {
    // The length leaves out the closing zero byte, while the offset moves past it. With four
    // messages the empty id has length 0 at offset 92, and the next id starts at 93.
    word(originalTable, static_cast<std::uint32_t>(id.size()));
    word(originalTable, at);
    strings += id + '\0';
    at += static_cast<std::uint32_t>(id.size() + 1);
  }
  // A second pass, not part of the first: all ids come before all texts in the string block, and
  // the offset carries on from where the ids ended. Both tables keep the order of the messages,
  // because entry i of one belongs to entry i of the other.
  for (const auto& [id, text] : messages) {
    word(translationTable, static_cast<std::uint32_t>(text.size()));
    word(translationTable, at);
    strings += text + '\0';
    at += static_cast<std::uint32_t>(text.size() + 1);
  }
  std::string file;
  // Magic number, revision, message count, offsets of the two tables, then size and offset of the
  // hash table, both zero. The damage test below pokes at these words by byte position, so their
  // order matters there as well.
  for (std::uint32_t v : {0x950412deu, 0u, count, originals, translations, 0u, 0u}) {
    word(file, v);
  }
  // The parts must be joined in this order, as the offsets computed above assume it.
  return file + originalTable + translationTable + strings;
}

// The empty id carries the catalog's header, from which the plural rule comes. Strings with two
// forms need an explicit length, because a plain literal would stop at the zero byte between the
// forms; the German one counts 23 characters, the zero and 24 more, which is 48.
const std::vector<std::pair<std::string, std::string>> kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
    {"Leave", "Verlassen"},
    {std::string("Reward in %d second\0Reward in %d seconds", 38),
     std::string("Belohnung in %d Sekunde\0Belohnung in %d Sekunden", 48)},
    {"Rate us", ""},
};

TEST(MessageCatalog, FindsTranslationsAndFallsBackStringByString) {
  const MessageCatalog catalog = MessageCatalog::fromBytes(compiled(kGerman), "de.mo");
  // Asserted, not just expected, because the next line dereferences the pointer.
  ASSERT_NE(catalog.find("Leave"), nullptr);
  EXPECT_EQ(*catalog.find("Leave"), "Verlassen");
  EXPECT_EQ(catalog.find("Keep playing"), nullptr);
  EXPECT_EQ(catalog.find("Rate us"), nullptr);  // kept empty: not translated
  ASSERT_NE(catalog.findPlural("Reward in %d second", 1), nullptr);
  EXPECT_EQ(*catalog.findPlural("Reward in %d second", 1), "Belohnung in %d Sekunde");
  // Plural texts are looked up by the singular id alone. The catalog's own rule, n != 1, turns 4
  // into form 1, the text behind the inner zero byte.
  EXPECT_EQ(*catalog.findPlural("Reward in %d second", 4), "Belohnung in %d Sekunden");

  // Installs the catalog for the whole process, which is where tr and trn look; it stays until
  // another one replaces it.
  engine::Translations::use("de", MessageCatalog::fromBytes(compiled(kGerman), "de.mo"));
  EXPECT_EQ(engine::tr("Leave"), "Verlassen");
  EXPECT_EQ(engine::tr("Keep playing"), "Keep playing");
  EXPECT_EQ(engine::tr("Rate us"), "Rate us");
  EXPECT_EQ(engine::trn("Reward in %d second", "Reward in %d seconds", 3),
            "Belohnung in %d Sekunden");
  // For an id the catalog lacks, the English arguments serve as the text and n still chooses
  // between them.
  EXPECT_EQ(engine::trn("Wait %d second", "Wait %d seconds", 3), "Wait %d seconds");
  EXPECT_EQ(engine::trn("Wait %d second", "Wait %d seconds", 1), "Wait %d second");
  // Puts English with an empty catalog back, so that German does not leak into tests that run
  // later in the same process.
  engine::Translations::use("en", MessageCatalog());
  EXPECT_EQ(engine::tr("Leave"), "Leave");
}

TEST(MessageCatalog, ReadsBothByteOrders) {
  std::string little = compiled(kGerman);
  std::string big = little;
  // Every 32-bit word of the header and the tables turned around.
  const std::size_t tableEnd = 28 + kGerman.size() * 16;
  // Stops at byte 92 for the four messages: a 28-byte header and two 8-byte table entries each.
  // The strings behind it are bytes, not words, and stay as they are. Swapping the outer and the
  // inner pair turns de 12 04 95 into 95 04 12 de.
  for (std::size_t at = 0; at < tableEnd; at += 4) {
    std::swap(big[at], big[at + 3]);
    std::swap(big[at + 1], big[at + 2]);
  }
  const MessageCatalog catalog = MessageCatalog::fromBytes(big, "big.mo");
  ASSERT_NE(catalog.find("Leave"), nullptr);
  EXPECT_EQ(*catalog.find("Leave"), "Verlassen");
}

TEST(MessageCatalog, RefusesDamagedFilesByName) {
  const std::string good = compiled(kGerman);
  struct Case {
    std::string what;
    std::string bytes;
    std::string message;
  };
  std::string wrongMagic = good;
  wrongMagic[0] = 'x';
  std::string revision = good;
  // Byte 7 is the top byte of the little-endian revision word, which becomes 0x01000000.
  revision[7] = 1;
  std::string pastTheEnd = good;
  // 28 skips the header, 8 the first table entry and 4 the length of the second. Together with the
  // next line this turns the offset 93 into 0x7f0000ff, far beyond the file.
  pastTheEnd[28 + 8 + 4] = static_cast<char>(0xff);  // the second original's offset
  pastTheEnd[28 + 8 + 7] = 0x7f;
  std::string noZero = good;
  // The file's last byte is the zero that closes the last translation, even though that text is
  // empty.
  noZero.back() = 'x';
  std::string tooMany = good;
  // Byte 11 is the top byte of the message count, so 4 becomes 0x7f000004. The reader has to
  // refuse such a count before it walks the tables.
  tooMany[11] = 0x7f;
  // The container itself is sound here; only the rule inside is broken. The parser's error must
  // therefore reach the caller as a CatalogError like the others.
  std::string badRule = compiled({{"", "Plural-Forms: nplurals=2; plural=n +;\n"}});
  const Case cases[] = {
      {"short", good.substr(0, 20), "too short"},
      {"magic", wrongMagic, "wrong magic number"},
      {"revision", revision, "unknown catalog revision"},
      {"offset", pastTheEnd, "past the end"},
      {"zero", noZero, "does not end in a zero byte"},
      {"count", tooMany, "more strings are announced"},
      {"rule", badRule, "plural rule"},
  };
  for (const auto& c : cases) {
    // Caught by hand because the message is examined too: it must hold both the file's name and
    // the reason. Accepting a file is recorded as a failure without ending the loop.
    try {
      MessageCatalog::fromBytes(c.bytes, "po/xx.mo");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const engine::CatalogError& error) {
      EXPECT_NE(std::string(error.what()).find("po/xx.mo: "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(MessageCatalog::fromFile("/nonexistent/de.mo"), engine::CatalogError);
}

// Falling back must change the language reported as well, not only the texts, or the game would
// claim German while showing English.
TEST(Translations, SpeakingAMissingCatalogSpeaksEnglish) {
  engine::Translations::setCatalogDirectory("/nonexistent");
  engine::Translations::speak("de");
  EXPECT_EQ(engine::Translations::language(), "en");
  engine::Translations::speak("xx");
  EXPECT_EQ(engine::Translations::language(), "en");
  EXPECT_FALSE(engine::Translations::rightToLeft());
}

TEST(Translations, ABuildThatCannotShapeSpeaksNoRightToLeftLanguage) {
  // Reads the real compiled catalogs, so the build has to define this path and the directory must
  // hold Greek and Arabic.
  engine::Translations::setCatalogDirectory(TIDYHOUSE_CATALOG_DIR);
  // Set before speak, since it is speak that must turn Arabic down. Greek still loads with the
  // flag off, so the refusal concerns only the direction of writing.
  engine::Translations::setRightToLeftShown(false);
  engine::Translations::speak("ar");
  EXPECT_EQ(engine::Translations::language(), "en");
  engine::Translations::speak("el");
  EXPECT_EQ(engine::Translations::language(), "el");
  engine::Translations::setRightToLeftShown(true);
  engine::Translations::speak("ar");
  EXPECT_EQ(engine::Translations::language(), "ar");
  EXPECT_TRUE(engine::Translations::rightToLeft());
  // The language is shared by the whole process; leaving Arabic active would affect later tests.
  engine::Translations::speak("en");
}

TEST(FillIn, PutsValuesInPlace) {
  struct Case {
    std::string pattern;
    std::vector<std::string> values;
    std::string filled;
  };
  // Numbered places count from 1, so "%2$s × %1$s" with a and b gives "b × a". A place without a
  // value, a lone percent sign at the end and an unknown letter such as %x are all kept as
  // written.
  const Case cases[] = {
      {"What is %s times %s?", {"seven", "three"}, "What is seven times three?"},
      {"%2$s × %1$s", {"a", "b"}, "b × a"},
      {"Reward in %d seconds", {"3"}, "Reward in 3 seconds"},
      {"100%% clean", {}, "100% clean"},
      {"%s and %s", {"one"}, "one and %s"},
      {"ends in %", {}, "ends in %"},
      {"%x stays", {"v"}, "%x stays"},
  };
  for (const auto& c : cases) {
    // The views point into the case's own strings, which outlive the call.
    std::vector<std::string_view> views(c.values.begin(), c.values.end());
    std::string filled;
    // A braced list has its length fixed in the source, so each number of values needs its own
    // call. The default branch passes exactly two; a case with three would need another branch.
    switch (views.size()) {
      case 0:
        filled = engine::fillIn(c.pattern, {});
        break;
      case 1:
        filled = engine::fillIn(c.pattern, {views[0]});
        break;
      default:
        filled = engine::fillIn(c.pattern, {views[0], views[1]});
        break;
    }
    EXPECT_EQ(filled, c.filled) << c.pattern;
  }
}

TEST(Language, EnvironmentIsReadInGettextsOrder) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::vector<std::string> languages;
  };
  // LC_ALL outranks LC_MESSAGES, which outranks LANG. LANGUAGE goes in front of the winner instead
  // of replacing it, so "el:ar" with de_DE gives el, ar, de_DE, and the empty parts of ":el::" are
  // dropped.
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ru_RU"}}, {"ru_RU"}},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "el:ar"}}, {"el", "ar", "de_DE"}},
      {{{"LANG", "de_DE"}, {"LANGUAGE", ":el::"}}, {"el", "de_DE"}},
      {{{"LANG", "C"}, {"LANGUAGE", "el"}}, {}},  // gettext ignores LANGUAGE in C
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "el"}}, {}},
      {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, {"de_DE"}},  // an empty variable is unset
  };
  for (const auto& c : cases) {
    // Stands in for getenv: null means unset, an empty string means set but empty, and the reader
    // must treat both alike. Nothing touches the real environment.
    const auto languages = engine::environmentLanguages([&](const char* name) -> const char* {
      auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(languages, c.languages) << testing::PrintToString(c.variables);
  }
}

TEST(Language, TheFirstShippedLanguageOfTheListWins) {
  struct Case {
    std::vector<std::string> wanted;
    std::string chosen;
  };
  // Codes match across case, hyphen or underscore, encoding and modifier. A region that is not
  // shipped falls to the same language, so pt_PT gives pt_BR. Entries without a match are skipped
  // until one fits, and English is the answer when none does.
  const Case cases[] = {
      {{}, "en"},
      {{"de_DE.UTF-8"}, "de"},
      {{"de-AT"}, "de"},
      {{"pt-BR"}, "pt_BR"},
      {{"pt_PT.UTF-8"}, "pt_BR"},
      {{"pt"}, "pt_BR"},
      {{"fi_FI", "sv", "ru_RU.UTF-8"}, "ru"},
      {{"fi_FI", "sv"}, "en"},
      {{"en_GB", "de"}, "en"},
      {{"ar_EG.UTF-8@latin"}, "ar"},
      {{"EL"}, "el"},
      {{"C", "*", "tr_TR"}, "tr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::chooseLanguage(c.wanted), c.chosen) << testing::PrintToString(c.wanted);
  }
}

TEST(Language, TheStoredChoiceNamesALanguage) {
  for (const auto& language : engine::shippedLanguages()) {
    const int value = engine::languageSettingValue(language.code);
    // A stored value has to be above 0, because 0 is read back as no choice at all.
    EXPECT_GT(value, 0) << language.code;
    EXPECT_EQ(engine::languageOfSetting(value), language.code);
  }
  EXPECT_EQ(engine::languageOfSetting(0), std::nullopt);
  // Finnish is not shipped, so whatever number its code yields must not name a language.
  EXPECT_EQ(engine::languageOfSetting(engine::languageSettingValue("fi")), std::nullopt);
  EXPECT_EQ(engine::languageOfSetting(-5), std::nullopt);
  EXPECT_EQ(engine::languageSettingValue("toolong"), 0);
  EXPECT_EQ(engine::languageSettingValue("d-e"), 0);
}

}  // namespace
