#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "support/driver.hpp"

namespace enginetest {

// A world with a camera and a deterministic clock, of 1/60 s a frame unless
// a fixture asks for another length.
class EngineFixture : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit EngineFixture(double frameSeconds = kFrame) : Driver(engine, frameSeconds) {}

  engine::Engine engine;

  engine::GameObject& object(const std::string& name, engine::Vec3 at = {},
                             engine::GameObject* parent = nullptr) {
    auto& o = engine.createObject(name, parent);
    o.setLocalPosition(at);
    return o;
  }

  engine::BoxCollider2D& collider(engine::GameObject& o, engine::Vec2 size = {1, 1}) {
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.size = size;
    return c;
  }
};

// Records the calls a behaviour receives, in order, into a shared journal.
struct Journal {
  std::vector<std::string> entries;
  void add(std::string entry) { entries.push_back(std::move(entry)); }
  bool contains(const std::string& e) const {
    return std::find(entries.begin(), entries.end(), e) != entries.end();
  }
  std::size_t count(const std::string& e) const {
    return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), e));
  }
};

}  // namespace enginetest
