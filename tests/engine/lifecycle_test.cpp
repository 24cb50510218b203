/*
 * Steps a real engine through frames and checks what runs, in which order and for how long objects
 * live. Each Recorder callback adds a line such as "a:update" to the one shared journal, and the
 * tests compare that journal with an expected sequence or look for single entries. Adding a
 * component to an active object already records awake and enable, so tests about later frames
 * clear the journal or count one particular entry. The remaining tests cover references after
 * destruction, reparenting, path lookup and operations called by name.
 */
#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Ref;

// Sits at namespace scope so that recorders, which are constructed without arguments, and lambdas
// without captures can all write to it. It outlives a single test, so SetUp has to empty it.
Journal journal;

// Notes every step it is given, with its object's name.
class Recorder : public Behaviour {
 public:
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (onUpdate) {
      // Assigning to onUpdate from inside the call would destroy the closure that is still
      // running; the copy keeps it alive until it returns.
      auto step = onUpdate;  // the step may replace itself
      step();
    }
  }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onPointerDown() override { note("down"); }
  void onPointerDrag() override { note("drag"); }
  void onPointerUp() override { note("up"); }
  void onContactBegin(engine::BoxCollider2D& o) override { note("begin " + o.gameObject().name()); }
  void onContactStay(engine::BoxCollider2D& o) override { note("stay " + o.gameObject().name()); }
  void onContactEnd(engine::BoxCollider2D& o) override { note("end " + o.gameObject().name()); }

  void Poke() { note("Poke"); }
  void PokeWith(int n) { note("PokeWith " + std::to_string(n)); }
  static void operations(engine::OperationTable<Recorder>& ops) {
    ops.add("Poke", &Recorder::Poke).add("PokeWith", &Recorder::PokeWith);
  }

  std::function<void()> onUpdate;

 private:
  void note(const std::string& what) { journal.add(gameObject().name() + ":" + what); }
};
TIDYHOUSE_BEHAVIOUR(Recorder);

class LifecycleTest : public EngineFixture {
 protected:
  void SetUp() override { journal.entries.clear(); }
};

TEST_F(LifecycleTest, FrameRunsResultsInputPhysicsUpdatesTweensRoutinesThenDestruction) {
  auto& a = object("a");
  collider(a);
  auto& rec = a.addComponent<Recorder>();
  // b has no Recorder, so only a's side of the contact reaches the journal.
  auto& b = object("b", {0.8f, 0, 0});
  collider(b);
  Ref<GameObject> bRef(b);
  constexpr double kStep = 0.02;  // one physics step a frame
  // This frame and the next use up awake, start and the contact's begin, which is why the checked
  // frame reports a stay.
  step(1, kStep);

  // Everything is set up during one frame's update and happens in the next.
  rec.onUpdate = [&] {
    // Runs the setup once; otherwise the checked frame would post, tween and start a routine
    // again.
    rec.onUpdate = nullptr;
    engine.post([] { journal.add("result"); });
    // A duration of 0.001 against a frame of 0.02 finishes the tween the first time it is
    // advanced.
    engine.tweens().value(a, 0, 1, 0.001f, [](float) {}).onComplete([&] {
      journal.add("tween done");
      engine.destroy(b);
    });
    engine.routines().start(rec).wait(0).then([] { journal.add("routine step"); });
  };
  step(1, kStep);
  journal.entries.clear();
  engine.input().pointerDown({-0.4f, 0});
  step(1, kStep);

  // One entry stands for each phase, in order: posted result, input, physics contact, update,
  // tween, routine. The tween destroys b only after physics has reported the stay.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"result", "a:down", "a:stay b", "a:update",
                                                       "tween done", "routine step"}));
  EXPECT_FALSE(bRef);  // destroyed at the end of that frame
  journal.entries.clear();
  step(1, kStep);
  // The held object is dragged every frame after its press; a destroyed partner
  // leaves no contact behind.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a:drag", "a:update"}));
}

TEST_F(LifecycleTest, AwakeAtCreationStartBeforeFirstEnabledFrame) {
  auto& o = object("o");
  auto& rec = o.addComponent<Recorder>();
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"o:awake", "o:enable"}));
  // Disabling before any frame has run shows that start waits for an enabled frame, not merely for
  // the first one.
  rec.setEnabled(false);
  step(2);
  EXPECT_FALSE(journal.contains("o:start"));
  rec.setEnabled(true);
  step();
  EXPECT_EQ(journal.count("o:start"), 1u);
  EXPECT_EQ(journal.entries.back(), "o:update");
  step();
  EXPECT_EQ(journal.count("o:start"), 1u);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  auto& parent = object("parent");
  // The parent is inactive before the child exists, so adding the Recorder records nothing, not
  // even awake.
  parent.setActive(false);
  auto& child = object("child", {}, &parent);
  child.addComponent<Recorder>();
  step();
  EXPECT_TRUE(journal.entries.empty());
  // Activation reaches down to the child inside this call; no frame has to run first.
  parent.setActive(true);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"child:awake", "child:enable"}));
  parent.setActive(false);
  EXPECT_EQ(journal.entries.back(), "child:disable");
}

TEST_F(LifecycleTest, DestroyedObjectReferencesTestEmptyAfterTheFrame) {
  auto& o = object("o");
  auto& child = object("child", {}, &o);
  auto& rec = child.addComponent<Recorder>();
  Ref<GameObject> ref(o);
  Ref<GameObject> childRef(child);
  Ref<Recorder> behaviourRef(rec);
  // Only the parent is named here, yet its child and the child's behaviour go with it, without
  // another update in the frame that removes them.
  engine.destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  EXPECT_TRUE(o.destroyPending());
  step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(behaviourRef);
  EXPECT_EQ(behaviourRef.get(), nullptr);
  EXPECT_TRUE(journal.contains("child:destroy"));
  EXPECT_FALSE(journal.contains("child:update"));
  EXPECT_EQ(engine.find("/o"), nullptr);
}

TEST_F(LifecycleTest, RemovedComponentGetsNoCallsAndGoesAtFrameEnd) {
  auto& o = object("o");
  auto& rec = o.addComponent<Recorder>();
  Ref<Recorder> ref(rec);
  step();
  o.removeComponent(rec);
  // Lookup stops finding the component at once, while the object behind the reference lives on
  // until the frame ends.
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  EXPECT_TRUE(ref);
  step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(journal.count("o:update"), 1u);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPosition) {
  auto& parent = object("parent", {2, 3, 0});
  parent.setLocalScale({2, 2, 1});
  parent.setLocalRotation({0, 0, 90});
  auto& o = object("o", {1, 1, 0});
  o.setParent(&parent);
  EXPECT_NEAR(o.position().x, 1, 1e-5);
  EXPECT_NEAR(o.position().y, 1, 1e-5);
  EXPECT_NEAR(o.localPosition().x, -1.0, 1e-5);  // (1,1)-(2,3) = (-1,-2), unrotated by 90°, halved
  // Unrotating by 90° turns (x, y) into (y, -x), so (-1, -2) becomes (-2, 1), and dividing by the
  // scale of 2 gives (-1, 0.5).
  EXPECT_NEAR(o.localPosition().y, 0.5, 1e-5);
  EXPECT_EQ(o.path(), "/parent/o");
  o.setParent(nullptr);
  EXPECT_NEAR(o.localPosition().x, 1, 1e-5);
  EXPECT_EQ(o.path(), "/o");
}

TEST_F(LifecycleTest, FindsByAbsoluteAndRelativePath) {
  auto& room = object("Room");
  auto& stains = object("Stains", {}, &room);
  auto& stain = object("Stain 1", {}, &stains);
  EXPECT_EQ(engine.find("/Room/Stains/Stain 1"), &stain);
  EXPECT_EQ(engine.find("Stain 1", &stains), &stain);
  // Goes up from Stains to Room and back down, so it ends at the object it started from.
  EXPECT_EQ(engine.find("../Stains", &stains), &stains);
  EXPECT_EQ(engine.find("/Room/Nope"), nullptr);
  EXPECT_EQ(engine.find(".", &stain), &stain);
}

TEST_F(LifecycleTest, OperationsRunByNameWithOrWithoutArgument) {
  auto& o = object("o");
  auto& rec = o.addComponent<Recorder>();
  EXPECT_TRUE(rec.invoke("Poke"));
  EXPECT_TRUE(rec.invoke("PokeWith", 4));
  EXPECT_FALSE(rec.invoke("PokeWith"));  // needs its integer
  EXPECT_FALSE(rec.invoke("Nothing"));
  EXPECT_TRUE(journal.contains("o:Poke"));
  EXPECT_TRUE(journal.contains("o:PokeWith 4"));
}

TEST_F(LifecycleTest, PostedResultsArriveAtTheStartOfTheNextFrame) {
  auto& o = object("o");
  o.addComponent<Recorder>();
  step();
  journal.entries.clear();
  engine.post([] { journal.add("result"); });
  EXPECT_TRUE(journal.entries.empty());
  step();
  // Stops the test on a short journal, before the indexing below could read past its end.
  ASSERT_GE(journal.entries.size(), 2u);
  EXPECT_EQ(journal.entries[0], "result");
  EXPECT_EQ(journal.entries[1], "o:update");
}

}  // namespace
}  // namespace enginetest
