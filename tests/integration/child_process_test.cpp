// The tests' child processes: where standard error goes, programs that cannot start, exit codes
// and signals, deadlines, a child that writes more than a pipe holds, and a child that outlives
// its parent.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServerHarness.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;
using namespace std::chrono_literals;

const std::string kShell = "/bin/sh";

// Whether the process is gone (or only a zombie its new parent has not reaped yet).
bool Gone(pid_t pid) {
    // The second line of evidence is the state letter, the field after the program name. For "4242
    // (sleep) Z 1" the last ')' is at index 11 and the state at index 13. Searching from the end
    // matters because a program name may itself contain ')' or spaces.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    // Once a process is reaped its /proc entry disappears, so a failed read means it is gone.
    if (!std::getline(stat, text)) return true;
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(ChildProcessTest, StandardErrorGoesWhereItIsSent) {
    webtest::TempDir dir;
    const fs::path errorFile = dir / "errors.txt";
    struct Case {
        ChildErrors errors;
        std::string output;
        std::string file;
    };
    for (const Case& c : {Case{ChildErrors::IntoOutput, "out\nerr\n", ""},
                          Case{ChildErrors::ToFile, "out\n", "err\n"},
                          Case{ChildErrors::Discarded, "out\n", ""}}) {
        // Refilled for each case, so the ToFile comparison fails if the child's errors are
        // appended to old content.
        webtest::WriteFile(errorFile, "left from before\n");
        ChildOptions options;
        options.errors = c.errors;
        options.errorFile = errorFile;
        ChildProcess child({kShell, "-c", "echo out; echo err >&2"}, options);
        EXPECT_EQ(child.Wait(), 0);
        EXPECT_EQ(child.TakeOutput(), c.output);
        if (c.errors == ChildErrors::ToFile) {
            EXPECT_EQ(webtest::ReadFile(errorFile), c.file) << "the file is emptied first";
        }
    }
}

TEST(ChildProcessTest, AProgramThatCannotStartIsAnErrorNotAnExitCode) {
    webtest::TempDir dir;
    const fs::path notExecutable = dir / "data.txt";
    webtest::WriteFile(notExecutable, "#!/bin/sh\necho no\n");
    for (const std::string& program : {(dir / "missing").string(), notExecutable.string()}) {
        // One failure seen through three interfaces: the constructor throws and names the program,
        // RunProcess turns it into -1 with no output, and RunToEnd gives 127 with a message.
        try {
            ChildProcess child({program});
            ADD_FAILURE() << program << " started";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(program), std::string::npos) << e.what();
        }
        const ProcessResult run = RunProcess({program});
        EXPECT_EQ(run.exitCode, -1);
        EXPECT_EQ(run.output, "");
        const webtest::ProgramRun toEnd = webtest::RunToEnd({program});
        EXPECT_EQ(toEnd.status, 127);
        EXPECT_NE(toEnd.output.find("cannot run"), std::string::npos) << toEnd.output;
    }
    ChildOptions options;
    options.errors = ChildErrors::ToFile;
    // The command itself would succeed, so the exception can only come from the error file, whose
    // folder does not exist.
    options.errorFile = dir / "no-such-folder" / "errors.txt";
    EXPECT_THROW(ChildProcess({kShell, "-c", "true"}, options), std::runtime_error);
}

TEST(ChildProcessTest, ExitCodesAndSignals) {
    ChildProcess exits({kShell, "-c", "exit 3"});
    EXPECT_EQ(exits.Wait(), 3);
    EXPECT_EQ(exits.Wait(), 3) << "kept once reaped";
    EXPECT_EQ(exits.Stop(SIGKILL), 3) << "an ended child keeps its own exit code";
    EXPECT_EQ(exits.pid(), -1);

    ChildProcess terminated({"/bin/sleep", "30"});
    // A death by signal reads as -1, not as the shell's 128 + 15.
    EXPECT_EQ(terminated.Stop(SIGTERM), -1);

    // Ends on SIGTERM by itself, cleanly.
    ChildProcess clean({kShell, "-c", "trap 'exit 0' TERM; echo ready; while :; do sleep 0.05; done"});
    // The shell prints "ready" only after setting its trap. Signalling earlier could hit the
    // default action, which ends the shell with -1 instead of 0.
    ASSERT_EQ(clean.ReadLine(Clock::now() + 10s), "ready");
    EXPECT_EQ(clean.Stop(SIGTERM), 0);

    // Ignores SIGTERM: killed once the grace is over.
    ChildProcess stubborn({kShell, "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"});
    ASSERT_EQ(stubborn.ReadLine(Clock::now() + 10s), "ready");
    EXPECT_EQ(stubborn.Stop(SIGTERM, 200ms), -1);
    EXPECT_FALSE(stubborn.Running());
}

TEST(ChildProcessTest, DeadlinesReturnWithoutAnswerAndAPartialLineStays) {
    ChildProcess silent({"/bin/sleep", "30"});
    // No value means the deadline passed, which is distinct from the -1 of a killed child. The
    // child keeps running.
    EXPECT_EQ(silent.ReadLine(Clock::now() + 50ms), std::nullopt);
    EXPECT_EQ(silent.Wait(Clock::now() + 50ms), std::nullopt);
    EXPECT_TRUE(silent.Running());
    silent.Signal(SIGKILL);
    EXPECT_EQ(silent.Wait(Clock::now() + 10s), -1);

    pid_t dropped = -1;
    {
        ChildProcess child({"/bin/sleep", "30"});
        dropped = child.pid();
    }
    // Without this check a pid of -1 would pass the next one, as /proc/-1 does not exist and so
    // counts as gone.
    ASSERT_GT(dropped, 0);
    EXPECT_TRUE(Gone(dropped)) << "killed and reaped when let go";

    ChildProcess lines({kShell, "-c", "printf 'one\\ntwo\\nthree'"});
    EXPECT_EQ(lines.ReadLine(Clock::now() + 10s), "one");
    // Wait leaves the unread output in place: "two" is still there as a complete line, and
    // "three", lacking its newline, comes out only through TakeOutput.
    EXPECT_EQ(lines.Wait(), 0);
    EXPECT_EQ(lines.TakeLines(), std::vector<std::string>{"two"});
    EXPECT_EQ(lines.ReadLine(Clock::now() + 10s), std::nullopt) << "no newline at the end";
    EXPECT_EQ(lines.TakeOutput(), "three");
}

TEST(ChildProcessTest, WaitReadsMoreThanAPipeHoldsAndDoesNotWaitForAGrandchild) {
    // 1,048,576 bytes, against the 65,536 a Linux pipe holds by default. The child blocks in its
    // write unless Wait keeps reading.
    constexpr std::size_t kBytes = 1 << 20;
    ChildProcess chatty({"/usr/bin/head", "-c", std::to_string(kBytes), "/dev/zero"});
    ASSERT_EQ(chatty.Wait(Clock::now() + 60s), 0) << "stalled on a full pipe";
    EXPECT_EQ(chatty.TakeOutput().size(), kBytes);

    // The background sleep keeps the pipe open after the shell has ended.
    ChildProcess parent({kShell, "-c", "/bin/sleep 30 & echo $!"});
    // The limit is shorter than the 30 s sleep, so a Wait that held on until the pipe closed would
    // run out of time and fail here.
    ASSERT_EQ(parent.Wait(Clock::now() + 20s), 0) << "waited for the grandchild";
    const std::string grandchild = parent.TakeOutput();
    ASSERT_FALSE(grandchild.empty());
    // The shell printed this pid through $!. The sleep is not this test's own child, so it is
    // ended by hand.
    kill(std::atoi(grandchild.c_str()), SIGKILL);
}

TEST(ChildProcessTest, EnvironmentIsExactlyTheOneGiven) {
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{}, std::vector<std::string>{"A=1", "B=two words"}}) {
        ChildOptions options;
        options.environment = env;
        // Run directly because a shell could add variables of its own. The empty case shows that
        // nothing is inherited.
        ChildProcess child({"/usr/bin/env"}, options);
        EXPECT_EQ(child.Wait(), 0);
        std::string expected;
        for (const auto& e : env)
            expected += e + "\n";
        EXPECT_EQ(child.TakeOutput(), expected);
    }
}

TEST(ChildProcessTest, TheChildDiesWithTheProcessThatStartedIt) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The middle process plays the parent that dies, so the test process can outlive it and watch
    // the sleep.
    const pid_t middle = fork();
    ASSERT_GE(middle, 0);
    if (middle == 0) {
        close(report[0]);
        try {
            ChildProcess child({"/bin/sleep", "30"});
            const pid_t pid = child.pid();
            // Ends without the destructor: only the parent-death signal can stop the sleep.
            _exit(write(report[1], &pid, sizeof pid) == sizeof pid ? 0 : 1);
        } catch (...) {
        }
        // Leaves at once, so the forked copy never returns into the test runner and repeats its
        // work.
        _exit(1);
    }
    // While this copy of the write end stayed open, the read below could never see end of file if
    // the middle process failed before reporting.
    close(report[1]);
    pid_t child = -1;
    const bool reported = read(report[0], &child, sizeof child) == sizeof child;
    close(report[0]);
    int status = 0;
    waitpid(middle, &status, 0);
    // Checked only after the pipe is closed and the middle process reaped, so a failure leaves
    // neither behind.
    ASSERT_TRUE(reported);
    const auto deadline = Clock::now() + 10s;
    // The orphan now belongs to another process and cannot be waited for here, so its end is
    // polled.
    while (!Gone(child) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(Gone(child));
    if (!Gone(child)) kill(child, SIGKILL);
}

}  // namespace
