#pragma once
// The base of every engine object, and weak handles to objects.
//
// A Ref<T> reads as empty once its object has been destroyed: "a destroyed object counts as
// absent". Destruction requested with Destroy() happens at the end of the frame; until then
// the object is still there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Shared by an object and every handle to it; outlives the object.
struct ObjectControl {
    bool alive = true;
};

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    std::uint64_t instanceId() const { return _instanceId; }

    // Destruction has been asked for (it completes at the end of the frame).
    bool destroyRequested() const { return _destroyRequested; }
    const std::shared_ptr<ObjectControl>& control() const { return _control; }

protected:
    void markDestroyRequested() { _destroyRequested = true; }
    void markDead() { _control->alive = false; }
    friend class World;

private:
    std::string _name;
    std::uint64_t _instanceId;
    bool _destroyRequested = false;
    std::shared_ptr<ObjectControl> _control;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object), _control(object ? object->control() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return _control && _control->alive ? _object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

private:
    T* _object = nullptr;
    std::shared_ptr<ObjectControl> _control;
};

// Deferred to the end of the frame. A GameObject goes with its children and components;
// a Component is removed from its object. Safe to call twice or on nullptr.
void Destroy(Object* object);
// At once; for tear-down and tests. Never from inside the object's own hooks.
void DestroyImmediate(Object* object);
// True while the world tears everything down (Engine::Shutdown, the end of the game). Nothing
// new comes to life then: objects made meanwhile join no scene, never wake and go with the rest.
bool IsShuttingDown();

}  // namespace engine
