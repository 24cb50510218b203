#!/bin/sh
# Makes docs/screenshots/ads-banner.png, ads-interstitial.png and
# ads-rewarded.png: each kind of test ad over the bathroom, drawn by the real
# game, headless.
#
#   docs/screenshots/make-ads-screenshots.sh [path/to/tidyhouse]
#
# The game's own menu asks for the ads at its own moments; here a stand-in
# menu scene holds the ad wrapper and a few invisible buttons, bound to its
# operations, that the input script below clicks. The wrapper's object (and
# the buttons on it) survive the load of the bathroom, as in the game.
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$repo/build/release/tidyhouse}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/assets/scenes"
ln -s "$repo/art" "$work/assets/art"
for scene in "$repo"/scenes/*; do
  ln -s "$scene" "$work/assets/scenes/"
done
# The stand-in menu below must replace the link, not write through it into the repository.
rm "$work/assets/scenes/main_menu.json"

cat > "$work/assets/scenes/main_menu.json" <<'JSON'
{
  "objects": [
    {
      "name": "Main Camera",
      "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5}]
    },
    {
      "name": "Ads",
      "components": [
        {"type": "MobAdsNetwork", "InterstitialIds": ["test-ads/interstitial"]},
        {"type": "RewardedScript"}
      ],
      "children": [
        {
          "name": "Ad Buttons",
          "scale": 0.01,
          "components": [{"type": "Canvas"}],
          "children": [
            {"name": "Start", "position": [-850, -460],
             "components": [{"type": "Image", "color": "#00000000", "size": [60, 60]},
                            {"type": "Button", "onClick": [{"target": "/Ads", "operation": "InitializeAds"}]}]},
            {"name": "Banner", "position": [-770, -460],
             "components": [{"type": "Image", "color": "#00000000", "size": [60, 60]},
                            {"type": "Button", "onClick": [{"target": "/Ads", "operation": "showBanner"}]}]},
            {"name": "Interstitial", "position": [-690, -460],
             "components": [{"type": "Image", "color": "#00000000", "size": [60, 60]},
                            {"type": "Button", "onClick": [{"target": "/Ads", "operation": "ShowInterstitial"}]}]},
            {"name": "Video", "position": [-610, -460],
             "components": [{"type": "Image", "color": "#00000000", "size": [60, 60]},
                            {"type": "Button", "onClick": [{"target": "/Ads", "operation": "WatchAD"}]}]}
          ]
        }
      ]
    }
  ]
}
JSON

cat > "$work/script.txt" <<SCRIPT
click /Ads/Ad Buttons/Start
wait 2.5
click /Ads/Ad Buttons/Banner
wait 0.5
screenshot $repo/docs/screenshots/ads-banner.png
click /Ads/Ad Buttons/Interstitial
frames 3
screenshot $repo/docs/screenshots/ads-interstitial.png
click /Test Ads/Full Screen/Interstitial/Close
wait 0.5
click /Ads/Ad Buttons/Video
wait 2.2
screenshot $repo/docs/screenshots/ads-rewarded.png
SCRIPT

TIDYHOUSE_ASSET_DIR="$work/assets" "$binary" --headless --scene 3 --network wifi --ads fill \
  --data-dir "$work/data" --script "$work/script.txt"
