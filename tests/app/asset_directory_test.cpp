// Where the game finds its scenes and art: the environment's folder, an installed
// layout at any prefix, or the source tree a build lives in.

#include "app/asset_directory.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;

struct LookupCase {
  const char* what;
  std::vector<const char*> dataFolders;  // folders that get scenes/ and art/, under the root
  const char* environment;               // nullptr: TIDYHOUSE_ASSET_DIR unset
  const char* program;                   // the program's folder
  const char* found;                     // nullptr: nothing found
  const char* error;                     // part of the error when nothing is found
};

class AssetLookup : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tidyhouse-assets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_P(AssetLookup, FindsTheFirstFolderThatHoldsTheData) {
  const auto& c = GetParam();
  for (const char* folder : c.dataFolders) {
    fs::create_directories(root_ / folder / "scenes");
    fs::create_directories(root_ / folder / "art");
  }
  // A folder with scenes but no art is not the game's data.
  fs::create_directories(root_ / "half" / "scenes");
  fs::create_directories(root_ / c.program);

  app::AssetSearch search;
  if (c.environment) {
    search.environment = root_ / c.environment;
  }
  search.programDirectory = root_ / c.program;
  std::string error;
  auto found = app::findAssetDirectory(search, error);
  if (c.found) {
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(fs::canonical(*found), fs::canonical(root_ / c.found));
  } else {
    EXPECT_FALSE(found) << found->string();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(error.find("TIDYHOUSE_ASSET_DIR"), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetLookup,
    ::testing::Values(
        LookupCase{"installed", {"usr/share/tidyhouse"}, nullptr, "usr/bin", "usr/share/tidyhouse"},
        LookupCase{"installedWithSlash",
                   {"opt/share/tidyhouse"},
                   nullptr,
                   "opt/bin/",
                   "opt/share/tidyhouse"},
        LookupCase{"presetBuildTree", {"src"}, nullptr, "src/build/release", "src"},
        LookupCase{"programBesideData", {"game"}, nullptr, "game", "game"},
        LookupCase{"installedBeforeSourceTree",
                   {"src", "src/build/share/tidyhouse"},
                   nullptr,
                   "src/build/bin",
                   "src/build/share/tidyhouse"},
        LookupCase{"environmentFirst", {"mine", "usr/share/tidyhouse"}, "mine", "usr/bin", "mine"},
        LookupCase{"environmentWithoutData",
                   {"usr/share/tidyhouse"},
                   "half",
                   "usr/bin",
                   nullptr,
                   "holds no scenes/ and art/"},
        LookupCase{"tooFarAbove", {"src"}, nullptr, "src/a/b/c/d", nullptr, "src/a/b/c/d"},
        LookupCase{"nowhere", {}, nullptr, "usr/bin", nullptr, "usr/share/tidyhouse"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(AssetLookupWithoutProgram, SaysItCannotTellWhereItIs) {
  std::string error;
  EXPECT_FALSE(app::findAssetDirectory({}, error));
  EXPECT_NE(error.find("cannot tell where the program is"), std::string::npos) << error;
}

}  // namespace
}  // namespace apptest
