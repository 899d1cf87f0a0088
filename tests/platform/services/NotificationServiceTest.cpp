/*
 * Follows local notifications from being added to being delivered, removed or tapped, including
 * across restarts of the game. A restart is played by destroying one service and making another on
 * the same file, while the wall clock is moved on to stand for the time in between. Deliveries are
 * gathered in the fixture, which outlives the services, so a second report of the same
 * notification would be seen. The last tests use a shell script as the desktop tool and read back
 * the arguments it was given.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include "platform/resources/Resources.h"
#include "platform/services/NotificationService.h"
#include "platform/services/ServiceTestSupport.h"
#include "platform/time/Clock.h"

namespace {

using engine::LocalNotificationRecord;
using engine::NotificationService;

class NotificationServiceTest : public ServiceTest {
protected:
    // Services made in one test share notifications.json, which is how a later one finds what an
    // earlier one left pending. The handler is set before the caller gets the service.
    std::unique_ptr<NotificationService> Make(std::string notifier = "none") {
        auto service = std::make_unique<NotificationService>(NotificationService::Config{
            .file = dir / "notifications.json", .notifier = std::move(notifier)});
        service->SetDeliveredHandler(
            [this](const LocalNotificationRecord& n) { delivered.push_back(n.id); });
        return service;
    }
    LocalNotificationRecord Note(int id) {
        return {.id = id, .title = "Idle Mart", .body = "body", .icon = "icon_notification.png"};
    }
    std::vector<int> delivered;
};

TEST_F(NotificationServiceTest, DeliveredOnceWhenDueAndNotBefore) {
    auto service = Make();
    service->Add(Note(0), 5, nullptr);
    // Stops just short of the 5 seconds; the next 0.2 carry the clock to 5.1, past the due time.
    engine::Engine::RunFor(4.9);
    EXPECT_TRUE(delivered.empty());
    engine::Engine::RunFor(0.2);
    EXPECT_EQ(delivered, std::vector<int>{0});
    engine::Engine::RunFor(10);
    EXPECT_EQ(delivered, std::vector<int>{0});
    EXPECT_TRUE(service->pending().empty());
    ASSERT_EQ(service->delivered().size(), 1u);
}

TEST_F(NotificationServiceTest, DueWhileClosedIsReportedOnceAtTheNextStartEvenIfCancelled) {
    // The temporary service is destroyed at the end of this statement, so the notification lives
    // on in the file alone.
    Make()->Add(Note(0), 5, nullptr);
    engine::Clock::AdvanceWallClock(10);  // the game is closed meanwhile
    {
        auto service = Make();
        EXPECT_TRUE(delivered.empty());
        // No frame has run since the start, so the overdue notification has to be reported from
        // within the removal itself.
        service->RemovePending(0);  // the start-up cancels notification 0
        EXPECT_EQ(delivered, std::vector<int>{0});
    }
    // A third start finds nothing left to report: the delivery in the second run was kept in the
    // file.
    auto third = Make();
    engine::Engine::RunFrames(3);
    EXPECT_EQ(delivered, std::vector<int>{0});
}

TEST_F(NotificationServiceTest, RemovalsTakeEffectAcrossRuns) {
    {
        auto service = Make();
        service->Add(Note(0), 100, nullptr);
        service->Add(Note(1), 100, nullptr);
        service->Add(Note(2), 100, nullptr);
        service->RemovePending(1);
    }
    {
        auto service = Make();
        ASSERT_EQ(service->pending().size(), 2u);
        service->RemoveAllPending();
    }
    // Goes past the 100-second delay, so a notification that survived its removal would now be
    // due.
    engine::Clock::AdvanceWallClock(200);
    auto service = Make();
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(NotificationServiceTest, AddingTheSameIdReplacesTheEarlierOne) {
    auto service = Make();
    service->Add(Note(0), 5, nullptr);
    service->Add(Note(0), 50, nullptr);
    // Ten seconds lie after the first due time of 5 and before the second of 50, so a delivery
    // here would be the replaced one.
    engine::Engine::RunFor(10);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(service->pending().size(), 1u);
}

TEST_F(NotificationServiceTest, SwitchesAnswerOnALaterFrame) {
    NotificationService service(
        {.file = dir / "n.json", .denyAuthorization = true, .failAdd = true});
    std::optional<bool> authorised, added;
    service.RequestAuthorization([&](bool ok, const std::string&) { authorised = ok; });
    service.Add(Note(0), 5, [&](bool ok, const std::string&) { added = ok; });
    // Tests whether either optional holds an answer, not what the answer is. Below, an empty
    // optional would not equal false, so the comparisons also prove that both answers came.
    EXPECT_FALSE(authorised || added);
    engine::Engine::RunFrame();
    EXPECT_EQ(authorised, false);
    EXPECT_EQ(added, false);
    EXPECT_TRUE(service.pending().empty());
}

TEST_F(NotificationServiceTest, TappingMakesTheLastOpenedNotification) {
    auto service = Make();
    std::optional<int> tapped;
    service->SetTapHandler([&](const LocalNotificationRecord& n) { tapped = n.id; });
    service->Add(Note(3), 1, nullptr);
    engine::Engine::RunFor(1.1);
    // Being delivered is not being opened; the tap is what sets it.
    EXPECT_FALSE(service->lastOpenedNotification());
    service->Tap(3);
    EXPECT_EQ(tapped, 3);
    ASSERT_TRUE(service->lastOpenedNotification());
    EXPECT_EQ(service->lastOpenedNotification()->id, 3);
}

TEST_F(NotificationServiceTest, TheDesktopToolGetsTheTextsAsArgumentsNotAsShellWords) {
    const auto tool = dir / "fake-notify";
    const auto out = dir / "args.txt";
    // Each argument goes on its own line, so the file shows where one ends and the next begins.
    webtest::WriteFile(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                 out.string() + "'\n");
    ::chmod(tool.c_str(), 0700);
    auto service = Make(tool.string());
    LocalNotificationRecord note = Note(0);
    // Begins like an option and holds a command that a shell would run, creating the file "pwned".
    // The "--" expected ahead of it ends the options, so the tool takes the title as text.
    note.title = "-t $(touch " + (dir / "pwned").string() + ")";
    note.body = "a; b";
    service->Add(note, 1, nullptr);
    engine::Engine::RunFor(1.1);
    // Waits for the body, the last argument expected, because the script writes line by line and
    // the file may be read half full.
    for (int i = 0; i < 200 && webtest::ReadFile(out).find("a; b") == std::string::npos; ++i)
        usleep(10000);
    const std::string args = webtest::ReadFile(out);
    EXPECT_NE(args.find("--\n" + note.title + "\na; b\n"), std::string::npos) << args;
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

// The desktop tool cannot look into the game's assets: it gets the picture's full path, found
// through the resource store's roots; an icon that is no picture there goes by its name.
TEST_F(NotificationServiceTest, TheDesktopToolGetsTheIconsFullPathFromTheAssets) {
    const auto assets = dir / "assets";
    std::filesystem::create_directories(assets);
    webtest::WriteFile(assets / "icon_notification.png", "not decoded here");
    // The first root does not exist, so the picture has to be found by going on to the second.
    engine::Resources::SetSearchRoots({dir / "empty", assets});
    struct Case {
        std::string icon;
        std::string expected;
    };
    // The picture is found with or without its extension. The last two match no picture under the
    // roots and are passed on unchanged. The canonical path is expected because the temporary
    // folder may itself be reached through a link.
    const std::vector<Case> cases = {
        {"icon_notification.png", std::filesystem::canonical(assets / "icon_notification.png")},
        {"icon_notification", std::filesystem::canonical(assets / "icon_notification.png")},
        {"idlemart", "idlemart"},
        {"../icon_notification.png", "../icon_notification.png"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].icon);
        // The script appends, so each case has its own tool and output file; otherwise an earlier
        // case's arguments could satisfy a later one.
        const auto tool = dir / ("fake-notify" + std::to_string(i));
        const auto out = dir / ("args" + std::to_string(i) + ".txt");
        webtest::WriteFile(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                     out.string() + "'\n");
        ::chmod(tool.c_str(), 0700);
        auto service = Make(tool.string());
        LocalNotificationRecord note = Note(static_cast<int>(i));
        note.icon = cases[i].icon;
        service->Add(note, 1, nullptr);
        engine::Engine::RunFor(1.1);
        for (int k = 0; k < 200 && webtest::ReadFile(out).find("body") == std::string::npos; ++k)
            usleep(10000);
        EXPECT_NE(webtest::ReadFile(out).find("--icon=" + cases[i].expected + "\n"),
                  std::string::npos)
            << webtest::ReadFile(out);
    }
    // The roots are shared by the whole process and point into this test's folder, so they are
    // cleared for the tests that follow.
    engine::Resources::SetSearchRoots({});
}

}  // namespace
