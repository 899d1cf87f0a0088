#pragma once
// A fresh headless engine for each test: empty world, simulated clock, frame zero.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/loop/Engine.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    }
    void TearDown() override { engine::Engine::Shutdown(); }
};

// Collects log lines while alive, in place of standard error.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view message, void* user) {
                static_cast<LogCapture*>(user)->lines.push_back(
                    std::string(engine::Log::LevelName(level)) + ": " + std::string(message));
            },
            this);
    }
    ~LogCapture() { engine::Log::SetSink(nullptr, nullptr); }
    bool contains(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};
