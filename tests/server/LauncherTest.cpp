// scripts/dev-cert and scripts/play, with a stand-in for the game that reports what it got.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <functional>
#include <optional>

#include "server/ServerHarness.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const char* name) {
    return (fs::path(IDLEMART_SOURCE_DIR) / "scripts" / name).string();
}

std::vector<std::string> BaseEnvironment(const fs::path& home) {
    const char* path = std::getenv("PATH");
    return {std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "HOME=" + home.string()};
}

bool Answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Starts a program with exactly this environment, sends it `signal` once `ready` holds, and
// waits for its end: its exit status (-1 when it did not end by itself in time, or never got
// ready) and its output.
webtest::ProgramRun RunAndSignal(const std::vector<std::string>& argvText,
                                 const std::vector<std::string>& env,
                                 const std::function<bool()>& ready, int signal,
                                 double limitSeconds = 60.0) {
    webtest::TempDir dir;
    const fs::path outFile = dir / "out.txt";
    std::vector<char*> argv;
    for (const auto& a : argvText)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // its own group, so that what it left running can be ended with it
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    bool ended = false;
    bool signalled = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
        if (!signalled && ready()) {
            kill(pid, signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    kill(-pid, SIGKILL);  // a game or server the program left behind
    webtest::ProgramRun run;
    run.status = ended && signalled && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = webtest::ReadFile(outFile);
    return run;
}

// A build folder whose server is the built one and whose game is `game` (a script or a link).
struct PlayTree {
    webtest::TempDir root;
    fs::path build = root / "build";
    fs::path data = root / "data";
    int port = 0;

    PlayTree() {
        fs::create_directories(build / "app");
        fs::create_directories(build / "server");
        fs::create_symlink(webtest::ServerBinary(), build / "server" / "idlemart-server");
        webtest::SilentListener probe;  // a free port, closed again before the launch
        port = probe.port();
    }
    std::vector<std::string> Environment() const {
        auto env = BaseEnvironment(root.path());
        env.push_back("IDLEMART_BUILD_DIR=" + build.string());
        env.push_back("IDLEMART_DATA_DIR=" + data.string());
        env.push_back("IDLEMART_SERVER_PORT=" + std::to_string(port));
        return env;
    }
};

TEST(DevCert, MakesALoopbackCertificateOnceAndKeepsIt) {
    webtest::TempDir home;
    const fs::path dir = home / "certs";
    const auto first =
        webtest::RunToEnd({Script("dev-cert"), dir.string()}, BaseEnvironment(home.path()));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, (dir / "cert.pem").string() + "\n");
    EXPECT_EQ(fs::status(dir / "key.pem").permissions() & fs::perms::group_all, fs::perms::none);
    EXPECT_EQ(fs::status(dir / "key.pem").permissions() & fs::perms::others_all, fs::perms::none);

    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen((dir / "cert.pem").c_str(), "rb"),
                                             &std::fclose);
    std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(in.get(), nullptr, nullptr, nullptr),
                                                &X509_free);
    ASSERT_TRUE(cert);
    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "example.com", 0, 0, nullptr), 0);

    const std::string before = webtest::ReadFile(dir / "cert.pem");
    const auto again =
        webtest::RunToEnd({Script("dev-cert"), dir.string()}, BaseEnvironment(home.path()));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(webtest::ReadFile(dir / "cert.pem"), before);
    const auto forced = webtest::RunToEnd({Script("dev-cert"), "--force", dir.string()},
                                          BaseEnvironment(home.path()));
    EXPECT_EQ(forced.status, 0);
    EXPECT_NE(webtest::ReadFile(dir / "cert.pem"), before);
}

TEST(Play, StartsTheServerForTheGameAndStopsItAfter) {
    webtest::TempDir root;
    const fs::path build = root / "build";
    const fs::path data = root / "data";
    const fs::path report = root / "report";
    fs::create_directories(build / "app");
    fs::create_directories(build / "server");
    fs::create_directories(report);
    fs::create_symlink(webtest::ServerBinary(), build / "server" / "idlemart-server");
    // The stand-in game: records its arguments, fetches nothing, checks the port, exits 3.
    webtest::WriteFile(
        build / "app" / "idlemart",
        "#!/usr/bin/env bash\n"
        "printf '%s\\n' \"$@\" > \"" +
            (report / "args").string() +
            "\"\n"
            "if (exec 3<>/dev/tcp/127.0.0.1/$IDLEMART_SERVER_PORT) 2>/dev/null; then\n"
            "  echo up > \"" +
            (report / "server").string() +
            "\"\n"
            "fi\n"
            "exit 3\n");
    fs::permissions(build / "app" / "idlemart", fs::perms::owner_all);

    int port = 0;
    {
        webtest::SilentListener probe;  // a free port, closed again before the launch
        port = probe.port();
    }
    auto env = BaseEnvironment(root.path());
    env.push_back("IDLEMART_BUILD_DIR=" + build.string());
    env.push_back("IDLEMART_DATA_DIR=" + data.string());
    env.push_back("IDLEMART_SERVER_PORT=" + std::to_string(port));
    const auto run = webtest::RunToEnd({Script("play"), "--headless", "--seconds", "1"}, env);

    EXPECT_EQ(run.status, 3) << run.output;  // the game's exit code
    EXPECT_EQ(webtest::ReadFile(report / "server"), "up\n") << run.output;
    EXPECT_FALSE(Answers(port));  // stopped with the game

    const std::string args = webtest::ReadFile(report / "args");
    const std::string cert = (data / "dev-cert" / "cert.pem").string();
    for (const std::string& expected :
         {"--data-dir\n" + data.string() + "\n", "web.pinned_certificate=" + cert + "\n",
          "web.trust_anchor=" + cert + "\n", "web.port=" + std::to_string(port) + "\n",
          std::string("--headless\n--seconds\n1\n")}) {
        EXPECT_NE(args.find(expected), std::string::npos) << expected << " in\n" << args;
    }
    // The generated secret is owner-only and never passed on the command line.
    const fs::path secret = data / "server-secret";
    ASSERT_TRUE(fs::exists(secret));
    EXPECT_EQ(fs::status(secret).permissions() & fs::perms::others_all, fs::perms::none);
    EXPECT_EQ(args.find(webtest::ReadFile(secret).substr(0, 64)), std::string::npos);
}

TEST(Play, PassesATerminationToTheGameAndStopsTheServerOnlyOnceTheGameHasSaved) {
    PlayTree tree;
    const fs::path report = tree.root / "report";
    fs::create_directories(report);
    // The stand-in game: says it runs, and on SIGTERM takes a while to save (noting whether the
    // server still answers meanwhile), writes its save and exits 0.
    webtest::WriteFile(tree.build / "app" / "idlemart",
                       "#!/usr/bin/env bash\n"
                       "r=" +
                           report.string() +
                           "\n"
                           "on_term() {\n"
                           "  sleep 0.3\n"
                           "  if (exec 3<>/dev/tcp/127.0.0.1/$IDLEMART_SERVER_PORT) 2>/dev/null; "
                           "then echo up > \"$r/server\"; fi\n"
                           "  echo saved > \"$r/save\"\n"
                           "  exit 0\n"
                           "}\n"
                           "trap on_term TERM\n"
                           "touch \"$r/running\"\n"
                           "while :; do sleep 0.05; done\n");
    fs::permissions(tree.build / "app" / "idlemart", fs::perms::owner_all);

    const auto run = RunAndSignal(
        {Script("play")}, tree.Environment(), [&] { return fs::exists(report / "running"); },
        SIGTERM, 30);
    EXPECT_EQ(run.status, 0) << run.output;  // the game's own exit after its save
    EXPECT_EQ(webtest::ReadFile(report / "save"), "saved\n");
    EXPECT_EQ(webtest::ReadFile(report / "server"), "up\n") << "the server outlived the save";
    EXPECT_FALSE(Answers(tree.port));
}

TEST(Play, TheGameSavesAndQuitsOnAnInterruptOrATerminationOfTheLauncher) {
    const fs::path game = fs::path(IDLEMART_BINARY_DIR) / "app" / "idlemart";
    if (!fs::exists(game)) GTEST_SKIP() << game << " is not built";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        PlayTree tree;
        fs::create_symlink(game, tree.build / "app" / "idlemart");
        const fs::path save = tree.data / "save.db";
        // Ready once the game has opened its save and run for a moment.
        std::optional<std::chrono::steady_clock::time_point> seen;
        const auto run = RunAndSignal(
            {Script("play"), "--headless", "--log"}, tree.Environment(),
            [&] {
                if (!fs::exists(save)) return false;
                if (!seen) seen = std::chrono::steady_clock::now();
                return std::chrono::steady_clock::now() - *seen > std::chrono::milliseconds(500);
            },
            signal, 60);
        // 0: the quit path ran (quit hooks, save closed), not a death by the signal.
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(fs::exists(save));
        EXPECT_GT(fs::file_size(save), 0u);
        EXPECT_FALSE(Answers(tree.port));
    }
}

}  // namespace
