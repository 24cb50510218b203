/*
 * Builds an ordered list of candidate folders and returns the first that passes `holdsData`. A
 * given environment folder decides the search alone, and `error` is written only on failure.
 */
#include "app/asset_directory.hpp"

#include <system_error>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

// How many folders above the program's own a build tree may sit in the source tree.
constexpr int kSourceTreeLevels = 3;

// The error_code overloads make a missing or unreadable folder count as false instead of throwing.
bool holdsData(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "scenes", error) && fs::is_directory(folder / "art", error);
}

std::string listed(const std::vector<fs::path>& folders) {
  std::string text;
  for (const auto& folder : folders) {
    text += (text.empty() ? "" : ", ") + folder.string();
  }
  return text;
}

}  // namespace

std::optional<fs::path> findAssetDirectory(const AssetSearch& search, std::string& error) {
  if (search.environment) {
    if (holdsData(*search.environment)) {
      return search.environment;
    }
    error = "TIDYHOUSE_ASSET_DIR is " + search.environment->string() +
            ", which holds no scenes/ and art/ folders";
    return std::nullopt;
  }
  std::vector<fs::path> tried;
  if (search.programDirectory) {
    std::error_code ignored;
    // Made absolute first, so that a relative program folder has real parents to climb.
    fs::path program = fs::absolute(*search.programDirectory, ignored).lexically_normal();
    if (!program.has_filename()) {
      program = program.parent_path();  // "/usr/bin/" names the folder "/usr/bin"
    }
    // A program in /usr/bin looks in /usr/share/tidyhouse.
    tried.push_back(program.parent_path() / "share" / "tidyhouse");
    fs::path above = program;
    // Level 0 is the program's own folder, so up to four are tried: /src/build/dev, /src/build,
    // /src and /. The root is its own parent, so the climb stops there rather than repeat it.
    for (int level = 0; level <= kSourceTreeLevels; ++level) {
      tried.push_back(above);
      if (above == above.root_path()) {
        break;
      }
      above = above.parent_path();
    }
    for (const auto& folder : tried) {
      if (holdsData(folder)) {
        return folder;
      }
    }
  }
  error = tried.empty() ? "cannot tell where the program is, so cannot find the game's data"
                        : "cannot find the game's data (scenes/ and art/) in " + listed(tried);
  error += "; reinstall the game or set TIDYHOUSE_ASSET_DIR to the folder that holds them";
  return std::nullopt;
}

}  // namespace app
