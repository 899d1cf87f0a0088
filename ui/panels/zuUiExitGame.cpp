#include "ui/panels/zuUiExitGame.h"

#include "platform/app/Application.h"
#include "ui/panels/zuUiGameLinks.h"

// Adds nothing to the base routine.
engine::Routine zuUiExitGame::Enter() {
    co_yield CTreeUINodeBase::Enter();
}

engine::Routine zuUiExitGame::Exit(CUtility::CTreeUIRoot* rootOrNull) {
    co_yield CTreeUINodeBase::Exit(rootOrNull);
}

// The order matters: the reminder has to be scheduled before the application is asked to quit.
void zuUiExitGame::ExitGame() {
    zuUiGameLinks::AddIdleNotification();
    engine::Application::Quit();
}
