#include <vector>

#include <gtest/gtest.h>

#include "platform/object/FindObjects.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineTest.h"

using engine::Camera;
using engine::GameObject;

namespace {

class Marker : public engine::Component {};
class SpecialMarker final : public Marker {};

class FindObjectsTest : public EngineTest {};

// Every loaded scene and the persistent one; inactive objects only on request; derived classes
// count; objects on their way out do not.
TEST_F(FindObjectsTest, FindsComponentsAcrossScenesByActivity) {
    auto* a = GameObject::Create("a")->AddComponent<Marker>();
    auto* parent = GameObject::Create("parent");
    auto* hidden = GameObject::Create("hidden", parent)->AddComponent<Marker>();
    parent->SetActive(false);
    auto* persistentObject = GameObject::Create("persistent");
    auto* special = persistentObject->AddComponent<SpecialMarker>();
    GameObject::DontDestroyOnLoad(persistentObject);
    auto* disabled = GameObject::Create("disabled")->AddComponent<Marker>();
    disabled->set_enabled(false);
    auto* leaving = GameObject::Create("leaving");
    leaving->AddComponent<Marker>();
    engine::Destroy(leaving);

    EXPECT_EQ(engine::FindObjectsOfType<Marker>(), (std::vector<Marker*>{a, special, disabled}));
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true),
              (std::vector<Marker*>{a, hidden, special, disabled}));
    EXPECT_EQ(engine::FindObjectsOfType<SpecialMarker>(), (std::vector<SpecialMarker*>{special}));
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), a);

    engine::DestroyImmediate(&a->gameObject());
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), special);
    engine::Engine::RunFrame();  // the deferred destruction compacts the registry
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(engine::FindObjectOfType<Camera>(true), nullptr);
}

TEST_F(FindObjectsTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = GameObject::Create("plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);  // untagged cameras are not the main one

    auto* offObject = GameObject::Create("off");
    offObject->tag = Camera::kMainCameraTag;
    offObject->AddComponent<Camera>();
    offObject->SetActive(false);
    auto* disabledObject = GameObject::Create("disabled");
    disabledObject->tag = Camera::kMainCameraTag;
    disabledObject->AddComponent<Camera>()->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);

    auto* mainObject = GameObject::Create("main");
    mainObject->tag = Camera::kMainCameraTag;
    auto* main = mainObject->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    // Tags belong to objects: the active object with a disabled camera is found by its tag.
    EXPECT_EQ(GameObject::FindWithTag(Camera::kMainCameraTag), disabledObject);
    EXPECT_TRUE(mainObject->CompareTag("MainCamera"));
    EXPECT_TRUE(plain->gameObject().CompareTag(GameObject::kUntagged));

    offObject->SetActive(true);  // earlier in the registry: it wins once it is on
    EXPECT_EQ(Camera::main(), offObject->GetComponent<Camera>());
    engine::Destroy(offObject);
    EXPECT_EQ(Camera::main(), main);  // on its way out it no longer counts
}

}  // namespace
