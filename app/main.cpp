// The tidyhouse program: reads the command line and runs the game.

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/game_loop.hpp"
#include "engine/shown_text.hpp"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto commandLine = app::parseCommandLine(arguments);
  switch (commandLine.action) {
    case app::CommandLine::Action::Help:
      std::cout << app::helpText();
      return 0;
    case app::CommandLine::Action::Version:
      std::cout << "tidyhouse " << TIDYHOUSE_VERSION << '\n';
      return 0;
    case app::CommandLine::Action::Error:
      std::cerr << "error: " << engine::escapedText(commandLine.error) << '\n';
      return 2;
    case app::CommandLine::Action::Run:
      break;
  }
  try {
    return app::runGame(commandLine.options);
  } catch (const std::exception& error) {
    // Scene errors name the file, the object and the field; anything else is a fault of the game.
    std::cerr << "error: " << engine::escapedText(error.what()) << '\n';
    return 1;
  }
}
