// scripts/dev-cert and scripts/play, with a stand-in for the game that reports what it got.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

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

}  // namespace
