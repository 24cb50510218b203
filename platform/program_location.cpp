#include "platform/program_location.hpp"

#include <SDL.h>

namespace platform {

std::optional<std::filesystem::path> programDirectory() {
  // Needs no SDL_Init; on Linux it reads /proc/self/exe.
  char* base = SDL_GetBasePath();
  if (!base) {
    return std::nullopt;
  }
  std::filesystem::path folder(base);
  SDL_free(base);
  return folder;
}

}  // namespace platform
