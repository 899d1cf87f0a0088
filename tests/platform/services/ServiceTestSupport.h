#pragma once
// A fresh headless engine with its own data directory and no leftover settings.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/app/DataDirectory.h"
#include "platform/app/Settings.h"
#include "server/ServerHarness.h"
#include "support/EngineTest.h"

class ServiceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataDirectory::SetOverride(dir.path());
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::DataDirectory::ClearOverride();
        for (const auto& key : settings)
            engine::Settings::Remove(key);
    }
    void Set(const std::string& key, const std::string& value) {
        engine::Settings::Set(key, value);
        settings.push_back(key);
    }
    // Runs frames until `done` holds, for at most `seconds` of engine time.
    template <class F>
    bool RunUntil(F done, double seconds = 5) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i)
            engine::Engine::RunFrame();
        return done();
    }

    webtest::TempDir dir;
    std::vector<std::string> settings;
};

// The files kept aside for a damaged `name` in `folder` ("<name>.corrupt-<stamp>[-n]").
inline std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& folder,
                                                    const std::string& name) {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(name + ".corrupt-"))
            kept.push_back(entry.path());
    }
    return kept;
}
