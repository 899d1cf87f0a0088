#pragma once
// Delivers one event to the handlers on an object, or to the nearest object above that has a
// handler.
//
//   ExecuteEvents::Execute(button, data, &IPointerClickHandler::OnPointerClick);
//   GameObject* scroller = ExecuteEvents::GetEventHandler<IDragHandler>(entry->parent());
//
// Only components that are active and enabled handle events. A handler that throws is logged
// and the others still run: no failure of a control escapes to the frame loop.

#include <exception>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"

namespace engine::ui {

class ExecuteEvents {
public:
    template <class Handler, class Arg, class Data>
    static bool Execute(GameObject* target, Data& data, void (Handler::*method)(Arg&)) {
        if (!target || target->destroyRequested()) return false;
        std::vector<Ref<Component>> handlers;
        for (Component* c : target->GetComponents<Component>()) {
            if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) handlers.emplace_back(c);
        }
        for (auto& ref : handlers) {
            Component* c = ref.get();
            if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
            try {
                (dynamic_cast<Handler*>(c)->*method)(data);
            } catch (const std::exception& e) {
                Log::Error(std::string(c->fullTypeName()) +
                           " : an event handler failed: " + e.what());
            } catch (...) {
                Log::Error(std::string(c->fullTypeName()) +
                           " : an event handler failed: unknown exception");
            }
        }
        return !handlers.empty();
    }

    template <class Handler>
    static bool CanHandleEvent(const GameObject* target) {
        if (!target || target->destroyRequested()) return false;
        for (Component* c : target->GetComponents<Component>()) {
            if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) return true;
        }
        return false;
    }

    // The object itself or its nearest ancestor that handles the event, or nullptr.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* o = root; o; o = o->parent()) {
            if (CanHandleEvent<Handler>(o)) return o;
        }
        return nullptr;
    }

    // Execute on GetEventHandler(root); the object that handled it, or nullptr.
    template <class Handler, class Arg, class Data>
    static GameObject* ExecuteHierarchy(GameObject* root, Data& data,
                                        void (Handler::*method)(Arg&)) {
        GameObject* handler = GetEventHandler<Handler>(root);
        if (handler) Execute(handler, data, method);
        return handler;
    }
};

}  // namespace engine::ui
