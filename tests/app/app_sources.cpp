// The game program is an executable, so the parts of it that are tested
// directly, without the platform, are compiled into this test as well.
#include "app/asset_directory.cpp"
#include "app/command_line.cpp"
#include "app/script.cpp"
#include "app/script_runner.cpp"
