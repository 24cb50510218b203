#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A language the game ships a catalog for (English is the source and needs none).
struct ShippedLanguage {
  std::string_view code;     // as the catalog is named: "de", "pt_BR"
  std::string_view ownName;  // the language's name for itself, shown in the language choice
  bool rightToLeft = false;
};

// English first, then the translations in the order the language choice lists them. po/LINGUAS
// names the same catalogs (a test holds the two together).
std::span<const ShippedLanguage> shippedLanguages();
const ShippedLanguage* findShippedLanguage(std::string_view code);

inline constexpr std::string_view kSourceLanguage = "en";

// The languages the desktop's environment asks for, best first, the way gettext reads it: the
// locale of messages is the first set of LC_ALL, LC_MESSAGES and LANG; when it is "C" or
// "POSIX" (or nothing is set) the game speaks English and LANGUAGE is not looked at, else
// LANGUAGE, a list separated by colons, comes before the locale itself.
using Environment = std::function<const char*(const char*)>;
// The entries of a list separated by colons, as LANGUAGE writes it; empty entries are dropped.
std::vector<std::string> splitColonList(std::string_view list);
std::vector<std::string> environmentLanguages(const Environment& environment);

// The shipped language for the first entry of `wanted` the game can speak; entries are locale
// names ("pt_BR.UTF-8@euro") or browser tags ("pt-BR"). An entry matches a catalog of its
// language and territory, then one of its language alone, then the only other territory of its
// language that ships ("pt" and "pt_PT" speak Brazilian Portuguese). English when none matches.
std::string_view chooseLanguage(const std::vector<std::string>& wanted);

// The choice in the parents' area, kept in the settings store as an integer under this key:
// 0 (or no key) follows the system's or the browser's languages, anything else names a language
// by its code, packed six bits a letter (see languageSettingValue).
inline constexpr std::string_view kLanguageSettingKey = "Language";
int languageSettingValue(std::string_view code);  // 0 for a code that cannot be packed
// The code a stored value names, or nullopt for 0 and for a value that names no shipped language.
std::optional<std::string_view> languageOfSetting(int value);

}  // namespace engine
