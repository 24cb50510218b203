/*
 * Picks one of a fixed table of languages from a list of wished-for locale names, and turns a
 * language code into an int and back. environmentLanguages gathers the names from environment
 * variables, best first, and chooseLanguage walks them in that order until one matches the table,
 * falling back to kSourceLanguage. The int form is computed from the code's letters, not its place
 * in the table, so reordering kShipped leaves stored values valid.
 */
#include "engine/language.hpp"

#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr std::array<ShippedLanguage, 12> kShipped{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"it", "Italiano"},
    {"pt_BR", "Português (Brasil)"},
    {"nl", "Nederlands"},
    {"pl", "Polski"},
    {"tr", "Türkçe"},
    {"ru", "Русский"},
    {"el", "Ελληνικά"},
    {"ar", "العربية", true},
}};

// Six bits a character: 1-26 'a'-'z', 27-52 'A'-'Z', 53 '_'; five characters fit in 30 bits.
constexpr std::size_t kMostPackedLetters = 5;

int packedLetter(char c) {
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 1;
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 27;
  if (c == '_')
    return 53;
  // Zero is kept for characters that cannot be packed, so no letter packs to it and codes of
  // different lengths never share a value.
  return 0;
}

// "pt-br.UTF-8@euro" -> {"pt", "BR"}; an empty language for what is no language name.
struct LocaleName {
  std::string language;
  std::string territory;
};

LocaleName readLocaleName(std::string_view name) {
  // The encoding goes first: in "de.UTF-8" the hyphen would otherwise be taken for the separator
  // before a territory.
  name = name.substr(0, name.find_first_of(".@"));
  LocaleName parsed;
  std::size_t split = name.find_first_of("_-");
  std::string_view language = name.substr(0, split);
  std::string_view territory =
      split == std::string_view::npos ? std::string_view() : name.substr(split + 1);
  for (char c : language) {
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      return {};
    }
    parsed.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Only the part up to the next separator counts, so "zh_Hant_TW" gives the territory "HANT".
  for (char c : territory.substr(0, territory.find_first_of("_-"))) {
    parsed.territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return parsed;
}

std::string_view languageOf(std::string_view code) {
  return code.substr(0, code.find('_'));
}

}  // namespace

std::span<const ShippedLanguage> shippedLanguages() {
  return kShipped;
}

const ShippedLanguage* findShippedLanguage(std::string_view code) {
  for (const auto& language : kShipped) {
    if (language.code == code) {
      return &language;
    }
  }
  return nullptr;
}

std::vector<std::string> environmentLanguages(const Environment& environment) {
  const auto value = [&](const char* name) -> std::string_view {
    const char* v = environment(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty string counts as unset, and the next one is asked.
    if (locale = value(name); !locale.empty()) {
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") {
    return {};
  }
  std::vector<std::string> languages = splitColonList(value("LANGUAGE"));
  // The locale goes last, so the entries of LANGUAGE win over it.
  languages.emplace_back(locale);
  return languages;
}

std::vector<std::string> splitColonList(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (std::string_view entry = list.substr(0, colon); !entry.empty()) {
      entries.emplace_back(entry);
    }
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return entries;
}

std::string_view chooseLanguage(const std::vector<std::string>& wanted) {
  for (const auto& entry : wanted) {
    LocaleName name = readLocaleName(entry);
    if (name.language.empty()) {
      continue;
    }
    // Without a territory this looks for "de_", which matches no entry, and the plain code is
    // tried next.
    if (const auto* exact = findShippedLanguage(name.language + "_" + name.territory)) {
      return exact->code;
    }
    if (const auto* plain = findShippedLanguage(name.language)) {
      return plain->code;
    }
    // Any variant beats moving to the next wish: "pt_PT" finds neither "pt_PT" nor "pt" and gets
    // "pt_BR".
    for (const auto& language : kShipped) {
      if (languageOf(language.code) == name.language) {
        return language.code;
      }
    }
  }
  return kSourceLanguage;
}

int languageSettingValue(std::string_view code) {
  if (code.empty() || code.size() > kMostPackedLetters) {
    return 0;
  }
  int value = 0;
  for (char c : code) {
    const int letter = packedLetter(c);
    if (letter == 0) {
      return 0;
    }
    // "de" gives 4 * 64 + 5 = 261.
    value = value * 64 + letter;
  }
  return value;
}

std::optional<std::string_view> languageOfSetting(int value) {
  if (value == 0) {
    return std::nullopt;
  }
  // Packing each shipped code again and comparing means a value that matches none gives nullopt.
  for (const auto& language : kShipped) {
    if (languageSettingValue(language.code) == value) {
      return language.code;
    }
  }
  return std::nullopt;
}

}  // namespace engine
