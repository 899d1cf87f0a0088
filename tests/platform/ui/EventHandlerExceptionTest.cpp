// An event handler that throws anything at all is logged; the other handlers still get the event.

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/ExecuteEvents.h"
#include "support/EngineTest.h"

namespace ui = engine::ui;

namespace {

// Counts a click before it may throw, so the count shows that the handler ran even when it failed.
class ClickProbe : public engine::Component, public ui::IPointerClickHandler {
public:
    bool throws = false;
    int clicks = 0;
    void OnPointerClick(ui::PointerEventData&) override {
        ++clicks;
        // An int does not derive from std::exception, so a handler catching only that type would
        // let it through.
        if (throws) throw 42;
    }
};

class EventHandlerExceptionTest : public EngineTest {};

TEST_F(EventHandlerExceptionTest, NonStandardThrowFromAHandlerIsLoggedAndTheRestRun) {
    LogCapture log;
    engine::GameObject* go = engine::GameObject::CreateUI("button");
    auto* thrower = go->AddComponent<ClickProbe>();
    thrower->throws = true;
    auto* other = go->AddComponent<ClickProbe>();
    ui::PointerEventData data;
    // Declared outside EXPECT_NO_THROW because the macro runs its statement in an inner scope.
    bool handled = false;
    EXPECT_NO_THROW(
        handled = ui::ExecuteEvents::Execute(go, data, &ui::IPointerClickHandler::OnPointerClick));
    EXPECT_TRUE(handled);
    // Both counts together show that neither handler was skipped, whichever of the two ran first.
    EXPECT_EQ(thrower->clicks, 1);
    EXPECT_EQ(other->clicks, 1);
    EXPECT_TRUE(log.contains("an event handler failed: unknown exception"));
}

}  // namespace
