/*
 * Decides at startup which language to speak and which folder holds the catalogs, each by trying
 * sources in order of precedence.
 */
#include "app/start_language.hpp"

#include <system_error>

#include "engine/language.hpp"
#include "engine/settings.hpp"

namespace app {

std::string_view startLanguage(const std::optional<std::string>& flag,
                               const engine::SettingsStore& settings,
                               const std::vector<std::string>& systemLanguages) {
  // A given flag settles the matter, even when empty: settings and system languages are then not
  // consulted.
  if (flag) {
    return engine::chooseLanguage(engine::splitColonList(*flag));
  }
  if (auto chosen = engine::languageOfSetting(settings.getInt(engine::kLanguageSettingKey, 0))) {
    return *chosen;
  }
  return engine::chooseLanguage(systemLanguages);
}

std::filesystem::path catalogDirectory(const std::optional<std::filesystem::path>& programDir,
                                       const std::filesystem::path& assetDir) {
  // The error_code overload keeps is_directory from throwing; a failed lookup simply falls through
  // to the asset folder.
  std::error_code ignored;
  if (programDir && std::filesystem::is_directory(*programDir / "locale", ignored)) {
    return *programDir / "locale";
  }
  return assetDir / "locale";
}

}  // namespace app
