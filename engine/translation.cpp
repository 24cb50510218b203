/*
 * Holds the language the program speaks and looks up its messages, falling back to the English
 * text in the code. Every change of language goes through use, which replaces code, direction and
 * catalog together; speak decides what to hand it. The catalog directory and the right-to-left
 * setting are read when speak runs, so they must be set before it to have an effect.
 */
#include "engine/translation.hpp"

#include <vector>

#include "engine/language.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

struct Current {
  std::filesystem::path directory;
  std::string language{kSourceLanguage};
  bool rightToLeft = false;
  MessageCatalog catalog;
  std::uint64_t generation = 0;
  std::vector<std::string> systemLanguages;
  bool rightToLeftShown = true;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
Current& current() {
  static Current state;
  return state;
}

}  // namespace

void Translations::setCatalogDirectory(std::filesystem::path directory) {
  current().directory = std::move(directory);
}

const std::filesystem::path& Translations::catalogDirectory() {
  return current().directory;
}

std::filesystem::path Translations::catalogFile(std::string_view code) {
  return current().directory / std::string(code) / "LC_MESSAGES" /
         (std::string(kCatalogDomain) + ".mo");
}

void Translations::speak(std::string_view code) {
  const ShippedLanguage* shipped = findShippedLanguage(code);
  // The source language needs no file: with an empty catalog, lookups fall back to the text they
  // were given.
  if (!shipped || shipped->code == kSourceLanguage) {
    use(kSourceLanguage, MessageCatalog());
    return;
  }
  if (shipped->rightToLeft && !current().rightToLeftShown) {
    Log::warning(std::string(code) + " is written right to left, which this build cannot shape; " +
                 "speaking English");
    use(kSourceLanguage, MessageCatalog());
    return;
  }
  try {
    // The file is read before use is entered, so a CatalogError leaves the state untouched until
    // the handler switches to English.
    use(code, MessageCatalog::fromFile(catalogFile(code)));
  } catch (const CatalogError& error) {
    Log::warning(std::string("cannot read the catalog of ") + std::string(code) +
                 ", speaking English: " + error.what());
    use(kSourceLanguage, MessageCatalog());
  }
}

void Translations::use(std::string_view code, MessageCatalog catalog) {
  Current& state = current();
  const ShippedLanguage* shipped = findShippedLanguage(code);
  state.language = std::string(code);
  state.rightToLeft = shipped && shipped->rightToLeft;
  state.catalog = std::move(catalog);
  // Goes up on each call, even for the same language or a fallback, so text cached under an older
  // number can be recognised as stale.
  ++state.generation;
}

void Translations::setSystemLanguages(std::vector<std::string> languages) {
  current().systemLanguages = std::move(languages);
}

const std::vector<std::string>& Translations::systemLanguages() {
  return current().systemLanguages;
}

void Translations::setRightToLeftShown(bool shown) {
  current().rightToLeftShown = shown;
}

const std::string& Translations::language() {
  return current().language;
}

bool Translations::rightToLeft() {
  return current().rightToLeft;
}

const MessageCatalog& Translations::catalog() {
  return current().catalog;
}

std::uint64_t Translations::generation() {
  return current().generation;
}

// Returns a view, not a copy: without a translation it points at the caller's own text, which must
// outlive it.
std::string_view tr(std::string_view english) {
  const std::string* found = current().catalog.find(english);
  return found ? std::string_view(*found) : english;
}

std::string_view trn(std::string_view singular, std::string_view plural, unsigned long n) {
  if (const std::string* found = current().catalog.findPlural(singular, n)) {
    return *found;
  }
  // English rule for an untranslated message: 1 takes the singular, 0 and the rest the plural.
  return n == 1 ? singular : plural;
}

// Translators may reorder values: "%2$s of %1$s" with "3" and "10" gives "10 of 3". Inserted
// values are not scanned again, so a percent sign inside one stays as it is.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> given(values);
  std::string text;
  std::size_t next = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '%' || at + 1 == pattern.size()) {
      text += pattern[at];
      continue;
    }
    std::size_t end = at + 1;
    std::size_t index = next;
    bool numbered = false;
    if (pattern[end] >= '1' && pattern[end] <= '9' && end + 1 < pattern.size() &&
        pattern[end + 1] == '$') {
      index = static_cast<std::size_t>(pattern[end] - '1');
      numbered = true;
      end += 2;
    }
    const char kind = end < pattern.size() ? pattern[end] : '\0';
    if (kind == '%' && !numbered) {
      text += '%';
      at = end;
    } else if ((kind == 's' || kind == 'd') && index < given.size()) {
      text += given[index];
      // Numbered places leave the running count alone; only plain ones use it up.
      next = numbered ? next : next + 1;
      at = end;
    } else {
      // Only the percent sign is written and the scan goes on behind it, so a place without a
      // value stays visible: "%s %s" with just "5" gives "5 %s".
      text += '%';
    }
  }
  return text;
}

}  // namespace engine
