#pragma once

#include <stdexcept>

namespace engine {

// A scene or art file that cannot be used; the message names the file (and, for a scene, the
// object and the field).
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
