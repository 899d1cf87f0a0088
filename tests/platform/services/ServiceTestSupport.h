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
