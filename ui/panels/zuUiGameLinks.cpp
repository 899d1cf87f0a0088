/*
 * Forwards the panels' reads and actions to the game controller. The calls that need a controller
 * object go through game() and fall back to nullptr, 0 or doing nothing; the idle earnings values
 * and the services are reached through static members of zuGame instead.
 */
#include "ui/panels/zuUiGameLinks.h"

#include "core/economy/zuGame.h"
#include "core/economy/zuGameServices.h"
#include "platform/app/Application.h"

namespace zuUiGameLinks {

namespace {
// Asks isCreated() first, so that a panel's read does not call Instance() while there is no
// controller.
zuGame* game() {
    return zuGame::isCreated() ? zuGame::Instance() : nullptr;
}
}  // namespace

// Two steps can be missing, the controller or its player; both end in nullptr, so callers need one
// test.
zuPlayerStatus* playerStatus() {
    zuGame* g = game();
    zuPlayer* player = g ? g->player() : nullptr;
    return player ? &player->status() : nullptr;
}

engine::ReactiveProperty<float>* purpleJarTimer() {
    zuGame* g = game();
    return g ? &g->purpleJarTimer() : nullptr;
}

engine::ReactiveProperty<float>* goldJarTimer() {
    zuGame* g = game();
    return g ? &g->goldJarTimer() : nullptr;
}

float purpleJarTimerRate() {
    zuGame* g = game();
    return g ? g->purpleJarTimerRate() : 0;
}

float goldJarTimerRate() {
    zuGame* g = game();
    return g ? g->goldJarTimerRate() : 0;
}

std::uint8_t idleEarnType() {
    return zuGame::idleEarnType();
}
void set_idleEarnType(std::uint8_t type) {
    zuGame::set_idleEarnType(type);
}
std::int32_t idleEarnAdBonus() {
    return zuGame::idleEarnAdBonus();
}

void Act() {
    if (zuGame* g = game()) g->Act();
}

void PurpleJar() {
    if (zuGame* g = game()) g->PurpleJar();
}

void GoldJar() {
    if (zuGame* g = game()) g->GoldJar();
}

// Title, text and delay are read at the moment of the call.
void AddIdleNotification() {
    zuGameServices& hub = zuGame::services();
    hub.AddIdleNotification(engine::Application::productName(), hub.idleNotificationMessage(),
                            hub.maxIdleTime());
}

}  // namespace zuUiGameLinks
