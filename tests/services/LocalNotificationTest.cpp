/*
 * Checks when a local notification is scheduled, cancelled, delivered and shown on the desktop,
 * and how the player's switch affects this. Tests schedule through the hub or the notification
 * service, then move the wall clock or restart the game past the due time. The platform's
 * delivered handler collects ids in a list that survives a restart, so deliveries can be counted
 * over several runs. Each new run needs Start() again to attach that handler to the new hub.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "services/ServicesFixture.h"

namespace {

using engine::PlayerPrefs;

class LocalNotificationTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Set("notifications.notifier", "none");
    }
    LocalNotification& Notes() { return Hub()->localNotification(); }
    // The hub started as the intro starts it, counting what the platform delivers.
    void Start() {
        // Attached before Init, so that notifications which came due while the game was closed are
        // counted when the start reports them.
        Notes().service().SetDeliveredHandler(
            [this](const engine::LocalNotificationRecord& n) { delivered.push_back(n.id); });
        Hub()->Init();
        engine::Engine::RunFrames(2);
    }
    std::size_t Pending() { return Notes().service().pending().size(); }
    std::vector<int> delivered;
};

TEST_F(LocalNotificationTest, WithTheSwitchOffNothingIsScheduled) {
    Start();
    Notes().set_useNotification(false);
    Hub()->AddLocalNotification(0, "Idle Mart", "message", 5);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(LocalNotificationTest, SwitchingOffRemovesThePendingAndOnSchedulesNothing) {
    Start();
    Hub()->AddLocalNotification(0, "Idle Mart", "message", 100);
    ASSERT_EQ(Pending(), 1u);
    Notes().set_useNotification(false);
    EXPECT_EQ(Pending(), 0u);
    // The default is the opposite of the expected value, so the check fails if the key is missing.
    // The last check of this test does the same with false.
    EXPECT_FALSE(PlayerPrefs::GetBool(LocalNotification::SAVE_KEY_USE_NOTIFICATION, true));
    Hub()->AddLocalNotification(0, "Idle Mart", "message", 100);  // a pause
    Notes().set_useNotification(true);
    Hub()->RemoveLocalNotification(0, true);  // the resume
    // Goes past the 100 seconds of both requests, so either would have been delivered had it been
    // left pending.
    engine::Clock::AdvanceWallClock(200);
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(PlayerPrefs::GetBool(LocalNotification::SAVE_KEY_USE_NOTIFICATION, false));
}

TEST_F(LocalNotificationTest, TheSwitchIsStoredOnceAllowedAndNotWhenRefused) {
    for (const bool refused : {false, true}) {
        // The key is removed and the game restarted in each round, so the second round does not
        // see the switch stored by the first.
        PlayerPrefs::DeleteKey(LocalNotification::SAVE_KEY_USE_NOTIFICATION);
        Set("notifications.deny", refused ? "true" : "false");
        Restart(1);
        Notes().Init();
        EXPECT_FALSE(PlayerPrefs::HasKey(LocalNotification::SAVE_KEY_USE_NOTIFICATION))
            << "not before the answer";
        engine::Engine::RunFrames(2);
        // The answer arrives within these frames, not inside Init. Allowed, the key now exists;
        // refused, it stays absent, even after the switch is changed below.
        EXPECT_EQ(PlayerPrefs::HasKey(LocalNotification::SAVE_KEY_USE_NOTIFICATION), !refused);
        Notes().set_useNotification(false);
        EXPECT_EQ(PlayerPrefs::HasKey(LocalNotification::SAVE_KEY_USE_NOTIFICATION), !refused);
        // Refused, requests still go to the platform, which decides.
        Notes().set_useNotification(true);
        Notes().Add(1, "t", "b", 100);
        EXPECT_EQ(Pending(), 1u);
        Notes().Remove(1, true);
    }
}

TEST_F(LocalNotificationTest, AStartCancelsTheIdleNotificationLeftFromTheLastExit) {
    Start();
    Hub()->AddLocalNotification(0, "Idle Mart", "message", 1000);
    Restart(10);
    Start();
    EXPECT_EQ(Pending(), 0u);
    engine::Clock::AdvanceWallClock(2000);
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(LocalNotificationTest, DueWhileTheGameWasClosedIsReportedOnceToTheDesktop) {
    const auto tool = dir / "fake-notify";
    const auto out = dir / "shown.txt";
    // The script appends its fifth argument to a file, so a notification shown twice would leave
    // two lines.
    webtest::WriteFile(tool, "#!/bin/sh\necho \"$5\" >> '" + out.string() + "'\n");
    ::chmod(tool.c_str(), 0700);
    Set("notifications.notifier", tool.string());

    Start();
    Hub()->AddLocalNotification(0, "Idle Mart", Hub()->idleNotificationMessage(), 5);
    // Due after 5 seconds and reopened after 10, so it falls due while the game is closed. The
    // second restart checks that it is not reported again.
    Restart(10);
    Start();
    EXPECT_EQ(delivered, std::vector<int>{0});
    Restart(10);
    Start();
    engine::Engine::RunFor(1);
    EXPECT_EQ(delivered, std::vector<int>{0});
    // The script runs as a process of its own in real time, which the simulated clock cannot move
    // on. The loop polls up to 300 times at 10 ms, about three seconds.
    for (int i = 0; i < 300 && webtest::ReadFile(out).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(webtest::ReadFile(out), "노예가 수익을 빼돌리기 시작했어요!\n");
}

TEST_F(LocalNotificationTest, AnAppOpenedByATapRunsTheAction) {
    Start();
    int ran = 0;
    Notes().HandleNotificationAppNotRunning([&] { ++ran; });
    // Nothing has been tapped yet, so the action is dropped and not kept for later: the final
    // count is 1, not 2.
    EXPECT_EQ(ran, 0);
    Notes().Add(2, "t", "b", 1);
    // Just past the one second delay, so the notification has been delivered by the time it is
    // tapped.
    engine::Engine::RunFor(1.1);
    Notes().service().Tap(2);
    Notes().HandleNotificationAppNotRunning([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
