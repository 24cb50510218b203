#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/message_catalog.hpp"

namespace engine {

// The language the game speaks, for the whole process (one game runs in it). Texts are written
// in English in the scenes and the code; what is shown passes through tr(), which looks it up in
// the current language's catalog and falls back to the English text, string by string.
class Translations {
 public:
  // Where the compiled catalogs are: <directory>/<code>/LC_MESSAGES/tidyhouse.mo.
  static void setCatalogDirectory(std::filesystem::path directory);
  static const std::filesystem::path& catalogDirectory();
  static std::filesystem::path catalogFile(std::string_view code);

  // Speaks the shipped language `code`, reading its catalog. English, an unknown code or a
  // catalog that cannot be read (logged as a warning naming the file) speak English.
  static void speak(std::string_view code);
  // Speaks `code` with the given catalog (tests).
  static void use(std::string_view code, MessageCatalog catalog);

  // The system's languages, best first (the desktop's environment, the browser's list), which
  // "the device's language" follows.
  static void setSystemLanguages(std::vector<std::string> languages);
  static const std::vector<std::string>& systemLanguages();

  // Whether the platform can shape right-to-left scripts; without it a right-to-left language is
  // not spoken (its letters would show unjoined and backwards) and English is.
  static void setRightToLeftShown(bool shown);

  static const std::string& language();
  static bool rightToLeft();
  static const MessageCatalog& catalog();
  // Counts every change of language, so that whatever was laid out for one can follow.
  static std::uint64_t generation();
};

// The shown text for an English text; a view into the catalog, valid until the language changes.
std::string_view tr(std::string_view english);
// The form of a plural message for the count n, as the language's plural rule picks it.
std::string_view trn(std::string_view singular, std::string_view plural, unsigned long n);

// `pattern` with its printf-style directives replaced by `values` in order: "%s" and "%d" take
// the next value, "%1$s" a numbered one (translations may reorder), "%%" is a "%". A directive
// without its value stays as it is written.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// Marks an English text for the catalogs where it is written down (a table, a constant), to be
// passed through tr() where it is shown.
constexpr std::string_view untranslated(std::string_view english) {
  return english;
}

// The file name (without .mo) of the game's catalogs.
inline constexpr std::string_view kCatalogDomain = "tidyhouse";

}  // namespace engine
