// The input script's reader over any text: commands, or one ScriptError naming its line.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "app/script.hpp"
#include "fuzz_support.hpp"

// Parses the whole input in one call, then checks either the commands returned or the error
// thrown. Line numbers count from 1, and an input that yields no commands passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const app::ScriptCommand& command : app::parseScript(text)) {
      if (command.line < 1) {
        fuzz::broken("a command without its line");
      }
    }
  } catch (const app::ScriptError& error) {
    fuzz::expectStartsWith(error.what(), "line " + std::to_string(error.line()) + ": ");
    // The limit counts bytes of the whole message, prefix included; exactly 1000 still passes.
    if (std::string_view(error.what()).size() > 1000) {
      fuzz::broken("an error line longer than any error should be");
    }
  } catch (const std::exception& error) {
    fuzz::broken(std::string("an exception other than ScriptError: ") + error.what());
  }
  return 0;
}
