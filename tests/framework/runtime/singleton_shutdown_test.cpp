// Singletons while the world shuts down: nothing new is made, a gone instance reads as none.

#include <gtest/gtest.h>

#include "framework/runtime/CSingleton.h"
#include "platform/object/World.h"
#include "platform/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

class CPing;
class CPong;

// Each asks for the other when it goes; the bound only keeps a faulty world finite.
int g_asks = 0;
int g_answeredNone = 0;

template <class Other>
void AskFor() {
    if (++g_asks > 10) return;
    if (!Other::Instance()) ++g_answeredNone;
}

class CPing : public CUtility::CSingleton<CPing> {
public:
    static constexpr std::string_view kTypeName = "Tests.CPing";
    static inline int inits = 0;

protected:
    void init() override { ++inits; }
    void OnDestroy() override;
};

class CPong : public CUtility::CSingleton<CPong> {
public:
    static constexpr std::string_view kTypeName = "Tests.CPong";
    static inline int inits = 0;

protected:
    void init() override { ++inits; }
    void OnDestroy() override {
        AskFor<CPing>();
        CSingleton<CPong>::OnDestroy();
    }
};

void CPing::OnDestroy() {
    AskFor<CPong>();
    CSingleton<CPing>::OnDestroy();
}

class CNeverMade : public CUtility::CSingleton<CNeverMade> {
public:
    static constexpr std::string_view kTypeName = "Tests.CNeverMade";
    static inline int inits = 0;

protected:
    void init() override { ++inits; }
};

class CAsksForNeverMade : public engine::Component {
public:
    static inline bool answeredNone = false;

protected:
    void OnDestroy() override { answeredNone = CNeverMade::Instance() == nullptr; }
};

class SingletonShutdownTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_asks = g_answeredNone = 0;
        CPing::inits = CPong::inits = CNeverMade::inits = 0;
        CAsksForNeverMade::answeredNone = false;
    }
};

// Two singletons that ask for each other on their way out do not bring each other back.
TEST_F(SingletonShutdownTest, SingletonsAskingForEachOtherOnDestroyDoNotComeBack) {
    ASSERT_NE(CPing::Instance(), nullptr);
    ASSERT_NE(CPong::Instance(), nullptr);
    engine::Engine::Shutdown();
    EXPECT_EQ(CPing::inits, 1);
    EXPECT_EQ(CPong::inits, 1);
    EXPECT_EQ(g_asks, 2);
    // The first to go still finds the other alive; the second finds the first gone.
    EXPECT_EQ(g_answeredNone, 1);
    EXPECT_FALSE(CPing::isCreated());
    EXPECT_FALSE(CPong::isCreated());
    EXPECT_TRUE(engine::World::Get().scenes().empty());
    EXPECT_TRUE(engine::World::Get().persistentScene().GetRootGameObjects().empty());

    // After the tear-down Instance makes one again.
    ASSERT_NE(CPing::Instance(), nullptr);
    EXPECT_EQ(CPing::inits, 2);
}

TEST_F(SingletonShutdownTest, InstanceMakesNothingDuringTearDown) {
    engine::GameObject::Create("asker")->AddComponent<CAsksForNeverMade>();
    engine::Engine::SendApplicationQuit();
    EXPECT_TRUE(CAsksForNeverMade::answeredNone);
    EXPECT_EQ(CNeverMade::inits, 0);
    EXPECT_FALSE(CNeverMade::isCreated());
    EXPECT_TRUE(engine::World::Get().scenes().empty());
}

}  // namespace
