#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Where the game looks for its data (the folders scenes/ and art/), first match wins:
//  1. $TIDYHOUSE_ASSET_DIR when it is set and not empty: a developer's or a test's own copy.
//     It is taken at its word, so it must hold the data; the game never looks past it.
//  2. share/tidyhouse/ beside the program's bin/ folder: an installed game, whatever its prefix
//     (a package in /usr, `cmake --install --prefix ~/games`, a copied folder).
//  3. The source tree the program was built in: the nearest of the program's folder and the
//     three folders above it that holds the data (the build presets put the program in
//     build/<preset>/ inside the source tree).
// Nothing is compiled in, so a build can be installed, packaged and moved.
struct AssetSearch {
  std::optional<std::filesystem::path> environment;       // $TIDYHOUSE_ASSET_DIR
  std::optional<std::filesystem::path> programDirectory;  // unknown on odd systems
};

// The data folder, or nullopt with `error` saying where the game looked and what to do.
std::optional<std::filesystem::path> findAssetDirectory(const AssetSearch& search,
                                                        std::string& error);

}  // namespace app
