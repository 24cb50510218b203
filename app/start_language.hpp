#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace app {

// The language a run starts in, first source that names one wins: `--lang` (a code or a list
// "fr_CA:de", tried in order, then English), the grown-ups' choice in the settings, then the
// system's languages (the desktop's environment, the browser's navigator.languages) with
// English after them.
std::string_view startLanguage(const std::optional<std::string>& flag,
                               const engine::SettingsStore& settings,
                               const std::vector<std::string>& systemLanguages);

// Where the compiled catalogs are: locale/ beside the program (a build tree), else locale/ in
// the game's data folder (an installed game, the page).
std::filesystem::path catalogDirectory(const std::optional<std::filesystem::path>& programDir,
                                       const std::filesystem::path& assetDir);

}  // namespace app
