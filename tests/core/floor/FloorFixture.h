/*
 * Sets up the engine and a fresh floor for each test and gives the tests helpers to fill it. Call
 * AddWorker as often as needed and AddManager after that, since the manager copies the workers
 * known by then. Customers come from the pool through the shared template, either by Spawn or by
 * the manager. Nothing moves until Frames steps the engine.
 */
#pragma once
// A small shop floor for tests: a shop rectangle, the customer root below it, workers with a
// queue each (workers hired as asked) and a customer template whose payment action lasts
// kPaySeconds and then holds in a non-looping state.

#include <memory>
#include <string>
#include <vector>

#include "core/economy/zuWorker.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuCustomerManager.h"
#include "core/floor/zuCustomerQueue.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/GameObject.h"
#include "platform/pool/Pools.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/tween/Tweens.h"
#include "support/EngineTest.h"

class FloorTest : public EngineTest {
protected:
    // 15 frames at the default step.
    static constexpr float kPaySeconds = 0.25f;
    static constexpr engine::Vector2 kRootAt{0, -600};

    // Seconds of game time per frame.
    virtual double frameStep() const { return 1.0 / 60.0; }

    void SetUp() override {
        EngineTest::SetUp();
        // A derived test may override the step. The base has already started the engine with its
        // own, so it is shut down and started again with the wanted one.
        if (frameStep() != engine::Engine::fixedStep()) {
            engine::Engine::Shutdown();
            engine::Engine::Initialize(
                {.headless = true, .fixedStep = frameStep(), .simulatedWallStart = 1.7e9});
        }
        engine::Tweens::Clear();
        engine::Pools::Clear();
        // SetUp can run more than once on the same object, so the lists and the counter are
        // emptied here and not left to their initial values.
        workers.clear();
        queues.clear();
        made = 0;
        shop = engine::GameObject::CreateUI("Shop");
        shop->rectTransform()->setSizeDelta({1080, 1920});
        root = engine::GameObject::CreateUI("CustomerRoot", shop);
        root->rectTransform()->setAnchoredPosition(kRootAt);

        auto controller = std::make_shared<engine::AnimatorController>("Customer");
        controller->AddParameter("Action", engine::AnimatorParameterType::Trigger);
        controller->AddState("Walk", 0.5f, true);
        // No transition leaves this state, so once paid the animator stays in it and the
        // customer's code decides what happens next.
        controller->AddState("Pay", kPaySeconds, false);
        controller->AddTransition("", "Pay").When("Action");
        customerController = controller;
        // Runs when the pool has no waiting customer to give. It captures the fixture, so TearDown
        // clears the pools while the fixture is still alive.
        customerTemplate = std::make_shared<engine::ObjectTemplate>(
            "Customers/customer_0", [this](engine::GameObject* parent) {
                ++made;
                engine::GameObject* c = engine::GameObject::CreateUI("Customer", parent);
                engine::GameObject* sprite = engine::GameObject::CreateUI("Sprite", c);
                // The sprite and the animator are put on before zuCustomer, which works with both.
                sprite->AddComponent<engine::SpriteRenderer>();
                c->AddComponent<engine::Animator>()->set_controller(customerController);
                c->AddComponent<zuCustomer>();
                return c;
            });
    }
    void TearDown() override {
        engine::Pools::Clear();
        engine::Tweens::Clear();
        EngineTest::TearDown();
    }

    // A worker at x with its queue; hired workers are active. Unless `selling`, its component
    // is disabled, so no selling loop takes customers away from a floor test.
    zuWorker* AddWorker(const std::string& name, float x, bool hired = true, bool selling = false) {
        // The queue is a child of the shop beside the worker, not below it, so an inactive worker
        // doesn't hide its queue.
        engine::GameObject* q = engine::GameObject::CreateUI("Queue_" + name, shop);
        q->rectTransform()->setAnchoredPosition({x, 0});
        auto* queue = q->AddComponent<zuCustomerQueue>();
        engine::GameObject* w = engine::GameObject::CreateUI(name, shop);
        w->rectTransform()->setAnchoredPosition({x, 60});
        auto* worker = w->AddConfigured<zuWorker>([&](zuWorker& wk) {
            wk._property.name = name;
            wk._manageQueue = queue;
            // Three items with equal values, enough for a worker to be set up; floor tests don't
            // depend on the costs.
            for (int i = 0; i < 3; ++i) {
                zuWorkerStatusItem& item = wk._status._items.emplace_back();
                item.primaryCost = 100;
                item.costPerLevel = 10;
                item.maxLevel = 10;
            }
        });
        // Comes before hiring, which activates the worker: the other way round a selling loop
        // could start in between.
        worker->set_enabled(selling);
        worker->set_isHired(hired);
        // Both lists grow together, so workers[i] always owns queues[i].
        workers.push_back(worker);
        queues.push_back(queue);
        return worker;
    }

    zuCustomerManager* AddManager() {
        engine::GameObject* m = engine::GameObject::CreateUI("CustomerManager", shop);
        // The fields are filled in the callback because the manager checks its customer root while
        // it is set up.
        return m->AddConfigured<zuCustomerManager>([&](zuCustomerManager& mgr) {
            mgr._dontDestroy = false;
            mgr._customerRoot = root;
            for (zuWorker* w : workers)
                mgr._workers.emplace_back(w);
            mgr._customerTemplates.push_back(customerTemplate);
        });
    }

    // Parents the customer to the given object but neither queues it nor makes it walk.
    zuCustomer* Spawn(engine::GameObject* parent) {
        engine::GameObject* o = engine::Pools::Spawn(customerTemplate, {}, {}, parent);
        return o->GetComponent<zuCustomer>();
    }

    static void Frames(int n) { engine::Engine::RunFrames(n); }

    engine::GameObject* shop = nullptr;
    engine::GameObject* root = nullptr;
    std::shared_ptr<const engine::AnimatorController> customerController;
    std::shared_ptr<engine::ObjectTemplate> customerTemplate;
    std::vector<zuWorker*> workers;
    std::vector<zuCustomerQueue*> queues;
    // Customers built by the template since SetUp. One reused from the pool doesn't raise it.
    int made = 0;
};
