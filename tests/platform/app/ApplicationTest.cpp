/*
 * Checks the application's names, version, quit flag and the opening of web addresses through an
 * external launcher program. Application keeps its state in statics, so the fixture resets it
 * before and after each test. For the launcher tests a small shell script stands in for the real
 * program and leaves one record file per call; the tests call OpenURL, wait for the record and
 * compare its arguments. MakeRecordingLauncher has to run before Calls, WaitForCalls or Arguments
 * are of use.
 */
#include "platform/app/Application.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/save/SaveTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ReadFileBytes;
using testing::TempFolder;

class ApplicationTest : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither inherits changed statics nor passes its own on, even
    // when an assertion ends it early.
    void SetUp() override { Application::ResetDefaults(); }
    void TearDown() override { Application::ResetDefaults(); }

    // A launcher that records its argument count and arguments, NUL-separated, in a new file
    // under calls/ (written elsewhere, then moved in, so a file seen is complete).
    fs::path MakeRecordingLauncher() {
        fs::create_directories(_folder / "calls");
        const fs::path script = _folder / "launcher.sh";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "dir='" << _folder.path().string() << "'\n"
            << "tmp=$(mktemp \"$dir/record.XXXXXX\") || exit 1\n"
            << "printf '%s\\0' \"$#\" \"$@\" > \"$tmp\"\n"
            << "mv \"$tmp\" \"$dir/calls/\"\n";
        // Closed before anyone runs it: the text must be flushed to disk, and Linux refuses to
        // execute a file that is still open for writing.
        out.close();
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // Throws if calls/ does not exist yet. The entries come in no fixed order, so with several
    // records the position says nothing about which call came first.
    std::vector<fs::path> Calls() const {
        std::vector<fs::path> calls;
        for (const auto& entry : fs::directory_iterator(_folder / "calls")) {
            calls.push_back(entry.path());
        }
        return calls;
    }

    // The launcher runs detached: wait for its record to appear (bounded, not a timing check).
    std::vector<fs::path> WaitForCalls(std::size_t count) const {
        // At most 2000 waits of 5 ms, about 10 s, ending as soon as enough records are there. On a
        // timeout it returns what it has, so callers must assert the size before indexing.
        for (int i = 0; i < 2000 && Calls().size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Calls();
    }

    // Every field ends with a NUL, the last one too, so nothing is left over after the loop. A
    // call with the single argument "a" is stored as 1, NUL, a, NUL and gives {"1", "a"}; an empty
    // argument is kept as an empty field.
    static std::vector<std::string> Arguments(const fs::path& record) {
        const std::string bytes = ReadFileBytes(record);
        std::vector<std::string> fields;
        std::string field;
        for (char c : bytes) {
            if (c == '\0') {
                fields.push_back(field);
                field.clear();
            } else {
                field.push_back(c);
            }
        }
        return fields;  // argc, then the arguments
    }

    TempFolder _folder;
    LogCapture _log;
};

TEST_F(ApplicationTest, NamesHaveDefaultsAndCanBeSet) {
    EXPECT_EQ(Application::productName(), "Idle Mart");
    EXPECT_EQ(Application::identifier(), "com.idlemart.game");
    Application::SetProductName("Test Mart");
    Application::SetIdentifier("com.example.test");
    EXPECT_EQ(Application::productName(), "Test Mart");
    EXPECT_EQ(Application::identifier(), "com.example.test");
    Application::ResetDefaults();
    EXPECT_EQ(Application::productName(), "Idle Mart");
}

TEST_F(ApplicationTest, VersionIsTheProjectVersion) {
    // Reads the version from the build script at run time, so raising it there needs no change
    // here, but the project line must keep the form the pattern expects.
    const std::string cmake = ReadFileBytes(fs::path(IDLEMART_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(project\(\w+ VERSION ([0-9.]+))")));
    EXPECT_EQ(Application::version(), match[1].str());
}

TEST_F(ApplicationTest, QuitSetsTheFlagTheFrameLoopReads) {
    EXPECT_FALSE(Application::quitRequested());
    // Quit only raises a flag and returns; the process goes on, which is why the test can look at
    // the flag and clear it.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, OnlyAllowedSchemesWithoutControlCharactersAreOpenable) {
    struct Case {
        std::string url;
        bool openable;
    };
    // Accepted are http, https, market and mailto, in upper or lower case, with something after
    // the scheme. A leading dash is refused because a launcher could read it as an option. The
    // entry with an embedded NUL gives its length, 27, since the string would otherwise end at the
    // NUL. The last one is refused for its size, just over 40000 bytes.
    const Case cases[] = {
        {"https://idlemart.example/", true},
        {"http://idlemart.example/path?q=1", true},
        {"HTTPS://IDLEMART.EXAMPLE/", true},
        {"market://details?id=com.idlemart.game", true},
        {"mailto:support@idlemart.example", true},
        {"https://idlemart.example/가게", true},
        {"", false},
        {"-https://idlemart.example/", false},
        {"--help", false},
        {" https://idlemart.example/", false},
        {"idlemart.example", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://idlemart.example/", false},
        {"https:", false},
        {"https:relative", false},
        {"mailto:", false},
        {"://idlemart.example", false},
        {"ht tp://idlemart.example", false},
        {"https://idlemart.example/\n--version", false},
        {"https://idlemart.example/\tx", false},
        {"https://idlemart.example/\x7f", false},
        {std::string("https://idlemart.example/\0x", 27), false},
        {"https://idlemart.example/\xc2\x85", false},  // NEL, a C1 control
        {"https://idlemart.example/\xff", false},      // not UTF-8
        {"https://idlemart.example/\xc0\xaf", false},  // overlong '/'
        {"https://" + std::string(40000, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::IsOpenableURL(c.url), c.openable);
    }
}

TEST_F(ApplicationTest, OpenUrlPassesTheAddressAsOneVerbatimArgumentWithoutAShell) {
    Application::SetUrlLauncher(MakeRecordingLauncher());
    // Spaces, quotes, semicolons, substitutions, a wildcard and a redirection: a shell would split
    // this, run the touch commands or write to "out". It contains no control character, so it
    // still counts as openable.
    const std::string url =
        "https://idlemart.example/a b?x='1'&y=\"2\";touch pwned;$(touch pwned2)`touch pwned3`"
        " *  $HOME | > out";
    ASSERT_TRUE(Application::OpenURL(url));

    const auto calls = WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    const auto arguments = Arguments(calls[0]);
    // The count and one argument: the spaces have not split the address.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "1");
    EXPECT_EQ(arguments[1], url);
    // A shell would create these relative to its working directory, so the test looks there as
    // well as in the temporary folder.
    for (const char* stray : {"pwned", "pwned2", "pwned3", "out"}) {
        EXPECT_FALSE(fs::exists(_folder / stray)) << stray;
        EXPECT_FALSE(fs::exists(fs::current_path() / stray)) << stray;
    }
}

TEST_F(ApplicationTest, RefusedAddressesReturnFalseAndSpawnNothing) {
    Application::SetUrlLauncher(MakeRecordingLauncher());
    // A leading dash, a scheme that is not allowed, a line break and an empty address: each is
    // turned down before any process starts.
    for (const char* url : {"--help", "-x", "file:///etc/passwd", "https://a\n-b", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Application::OpenURL(url));
    }
    EXPECT_TRUE(_log.Contains("OpenURL refused"));
    // A good address afterwards is the only call the launcher ever saw.
    ASSERT_TRUE(Application::OpenURL("market://details?id=com.idlemart.game"));
    // The launcher runs detached, so there is no moment at which "nothing was started" could be
    // seen directly. Waiting for the good call gives the test something definite to wait for.
    const auto calls = WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Arguments(calls[0]).back(), "market://details?id=com.idlemart.game");
}

// Covers a full path and a bare name that has to be looked up in PATH. The false result means that
// the failed start has to be reported back to the caller.
TEST_F(ApplicationTest, AMissingLauncherReturnsFalse) {
    Application::SetUrlLauncher(_folder / "no-such-launcher");
    EXPECT_FALSE(Application::OpenURL("https://idlemart.example/"));
    Application::SetUrlLauncher("idlemart-no-such-program-in-path");
    EXPECT_FALSE(Application::OpenURL("https://idlemart.example/"));
}

TEST_F(ApplicationTest, OpenUrlLeavesNoChildBehind) {
    Application::SetUrlLauncher("/bin/true");
    ASSERT_TRUE(Application::OpenURL("https://idlemart.example/"));
    // The middle child is reaped and the launcher is not ours: nothing is left to wait for.
    errno = 0;
    // With WNOHANG waitpid returns 0 for a child still running and its id for one that has ended
    // but was not collected. Only -1 with ECHILD proves that there are no children at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ApplicationTest, LauncherComesFromTheSettingUntilSet) {
    // The default is only expected when the environment does not name another launcher, so the
    // check is skipped on machines that set the variable.
    if (std::getenv("IDLEMART_APP_URL_LAUNCHER") == nullptr) {
        EXPECT_EQ(Application::urlLauncher(), "xdg-open");
    }
    Settings::Set("app.url_launcher", "/usr/bin/open-url");
    EXPECT_EQ(Application::urlLauncher(), "/usr/bin/open-url");
    // A launcher set in code wins over the setting, which is still present at this point.
    Application::SetUrlLauncher("/bin/true");
    EXPECT_EQ(Application::urlLauncher(), "/bin/true");
    // Taken out again so that later tests in the same process do not find it.
    Settings::Remove("app.url_launcher");
}

}  // namespace
}  // namespace engine
