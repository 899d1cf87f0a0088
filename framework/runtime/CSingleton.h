#pragma once
// The base of every service object that exists once per application.
//
//   class CAudioPlayer : public CUtility::CSingleton<CAudioPlayer> {
//   public:
//       static constexpr std::string_view kTypeName = "CUtility.CAudioPlayer";
//   protected:
//       void init() override;
//   };
//
// Instance() finds the registered instance or makes one on a new persistent object named
// "Singleton (<type name>)". A second instance destroys its own object at creation and never
// runs init. An instance whose object has been destroyed counts as absent.
// While the world shuts down Instance() makes nothing: it answers the instance still alive,
// or nullptr once that is gone, so destruction hooks cannot bring a singleton back.

#include <string>
#include <string_view>

#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"

namespace CUtility {

template <class T>
class CSingleton : public engine::Component {
public:
    // Whether the instance's object survives scene changes (an editor value; default true).
    bool _dontDestroy = true;

    static T* Instance() {
        if (T* live = instance.get()) return live;
        if (engine::IsShuttingDown()) return nullptr;
        engine::GameObject* object = engine::GameObject::Create("Singleton");
        T* created = object->AddComponent<T>();
        instance = created;
        object->set_name(Format("Singleton ({0})", T::kTypeName));
        engine::GameObject::DontDestroyOnLoad(object);
        return created;
    }
    static bool isCreated() { return static_cast<bool>(instance); }

    std::string_view singleton_typename() const { return T::kTypeName; }
    std::string_view fullTypeName() const override { return T::kTypeName; }

protected:
    // The subclass's set-up; runs once, when the instance registers itself.
    virtual void init() = 0;

    void Awake() override {
        if (T* live = instance.get(); live && live != static_cast<T*>(this)) {
            // The newcomer never ran init: it goes at once, so that none of its frame hooks
            // (OnEnable, Start, Update) run on it before its object is destroyed.
            engine::Destroy(&gameObject());
            engine::Destroy(this);
            return;
        }
        instance = static_cast<T*>(this);
        if (_dontDestroy) engine::GameObject::DontDestroyOnLoad(&gameObject());
        init();
    }

    // Subclasses that override this call it.
    void OnDestroy() override {
        Debug::LogFormat("{0} : {1}", T::kTypeName, "OnDestroy");
        for (const auto& child : gameObject().children())
            engine::Destroy(child.get());
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace CUtility
