#!/bin/sh
# Makes docs/screenshots/finale-*.png (each room's finale after its whole
# board of tasks), room-selection-stickers.png (the room selection once the
# bathroom and the dining room are finished), grown-ups-gate.png (the gate
# before a rating page), main-menu.png, and room-selection.png and loading.png
# (reached from the menu, as a family's game shows them: no ads, every room
# open), drawn by the real game, headless.
#
#   docs/screenshots/make-finale-screenshots.sh [path/to/tidyhouse]
#
# In the game a room's last close-up shows the finale. To look at it without
# playing the close-ups, the copies of the room scenes made here bind the
# room's next button to the finale instead: the finale object also carries a
# PrivacyPolicy, whose OnEnablePolicy shows its own object, and the input
# script plays every task of the room and presses the next button.
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$repo/build/release/tidyhouse}
shots=$repo/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/assets/scenes/templates"
ln -s "$repo/art" "$work/assets/art"
for scene in "$repo"/scenes/*.json "$repo"/scenes/templates/*.json; do
  ln -s "$scene" "$work/assets/scenes/${scene#"$repo"/scenes/}"
done

# room scene file, its build index, its all-tasks script, the screenshot's name
for room in "bathroom 3 bathroom" "bedroom 6 bedroom" "dining_room 4 dining" "kitchen 5 kitchen"; do
  set -- $room
  rm "$work/assets/scenes/$1.json"
  sed -e 's|"template": "Finale",|"template": "Finale", "components": [{"type": "PrivacyPolicy"}],|' \
      -e 's|"operation": "OnclickNext"|"operation": "OnEnablePolicy"|' \
      -e 's|"onClick": \[{"target": "/Board[^"]*", "operation": "OnEnablePolicy"|"onClick": [{"target": "/Finale", "operation": "OnEnablePolicy"|' \
      "$repo/scenes/$1.json" > "$work/assets/scenes/$1.json"
  {
    grep -v '^dump' "$repo/tests/rooms/scripts/$3-all-tasks.txt"
    # The next button leaves only when held (here it shows the finale instead).
    printf 'press 7.98 4.1\nwait 1.2\nrelease\n'
    echo "wait 3.2"
    echo "screenshot $shots/finale-$3.png"
  } > "$work/$3.txt"
  TIDYHOUSE_ASSET_DIR="$work/assets" "$binary" --headless --scene "$2" --data-dir "$work/data" --ads nofill \
    --script "$work/$3.txt" > /dev/null
done

# The bedroom and the kitchen were finished above too; this run knows only two.
printf '{"PolicyOff": 100, "FinishedBathroom": 1, "FinishedDiningRoom": 1}\n' \
  > "$work/data/settings.json"
"$binary" --headless --scene 1 --data-dir "$work/data" --frames 60 \
  --screenshot "$shots/room-selection-stickers.png" > /dev/null

# The game names no rating page, so its menu has no "Rate us"; this copy names one.
rm "$work/assets/scenes/main_menu.json"
sed -e 's|"rateUrl": ""|"rateUrl": "https://tidyhouse.example.org/rate"|' \
  "$repo/scenes/main_menu.json" > "$work/assets/scenes/main_menu.json"
cat > "$work/gate.txt" <<SCRIPT
wait 3.5
back
wait 0.7
click /Canvas/Exit Panel/Box/Rate
wait 0.2
click /Grown-ups Gate/Panel/Box/Key 4
screenshot $shots/grown-ups-gate.png
SCRIPT
TIDYHOUSE_ASSET_DIR="$work/assets" "$binary" --headless --scene 0 --data-dir "$work/data" \
  --script "$work/gate.txt" > /dev/null

cat > "$work/road.txt" <<SCRIPT
wait 3.5
screenshot $shots/main-menu.png
click /Canvas/Play Button
wait 1.5
screenshot $shots/room-selection.png
press -3.7 1.28
release
wait 0.1
press -3.7 1.28
wait 1.4
screenshot $shots/loading.png
SCRIPT
rm "$work/data/settings.json"
printf '{"PolicyOff": 100}\n' > "$work/data/settings.json"
"$binary" --headless --scene 0 --data-dir "$work/data" --network wifi \
  --script "$work/road.txt" > /dev/null
