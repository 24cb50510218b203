#include <benchmark/benchmark.h>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"

namespace {

// Stands in for a dirt spot: listens to every contact step.
class ContactCounter : public engine::Behaviour {
 public:
  int contacts = 0;
  void onContactStay(engine::BoxCollider2D&) override { ++contacts; }
  void update() override {}
};
TIDYHOUSE_BEHAVIOUR(ContactCounter);

// One frame of a busy world: 1,000 objects, 300 colliders that all overlap
// their neighbours, 200 running tweens. Each frame covers one physics step.
void BM_EngineStep(benchmark::State& state) {
  engine::Engine world;
  for (int i = 0; i < 1000; ++i) {
    auto& o = world.createObject("o" + std::to_string(i));
    o.setLocalPosition({static_cast<float>(i % 40) * 0.2f, static_cast<float>(i / 40) * 0.2f, 0});
    o.addComponent<engine::SpriteRenderer>().sortingOrder = i % 7;
    if (i < 300) {
      auto& c = o.addComponent<engine::BoxCollider2D>();
      c.size = {0.5f, 0.5f};
      o.addComponent<ContactCounter>();
    }
    if (i >= 300 && i < 500) {
      world.tweens().moveX(o, 5, 1).setLoops(-1, engine::LoopType::PingPong);
    }
  }
  world.step(0.02);
  for (auto _ : state) {
    world.step(0.02);
  }
  state.counters["contacts"] = static_cast<double>(world.physics().contactCount());
  state.counters["tweens"] = static_cast<double>(world.tweens().activeCount());
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

}  // namespace
