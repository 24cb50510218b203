#include "app/start_language.hpp"

#include <system_error>

#include "engine/language.hpp"
#include "engine/settings.hpp"

namespace app {

std::string_view startLanguage(const std::optional<std::string>& flag,
                               const engine::SettingsStore& settings,
                               const std::vector<std::string>& systemLanguages) {
  if (flag) {
    std::vector<std::string> listed;
    std::string_view rest = *flag;
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      listed.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return engine::chooseLanguage(listed);
  }
  if (auto chosen = engine::languageOfSetting(settings.getInt(engine::kLanguageSettingKey, 0))) {
    return *chosen;
  }
  return engine::chooseLanguage(systemLanguages);
}

std::filesystem::path catalogDirectory(const std::optional<std::filesystem::path>& programDir,
                                       const std::filesystem::path& assetDir) {
  std::error_code ignored;
  if (programDir && std::filesystem::is_directory(*programDir / "locale", ignored)) {
    return *programDir / "locale";
  }
  return assetDir / "locale";
}

}  // namespace app
