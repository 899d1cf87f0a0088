#pragma once
// Watches a value that sends no notification of its own (a camera's orthographic size, a
// field some other code writes). The value is read at once and then once per frame at the
// update step, after the components' Update hooks; the first value and every value that
// differs from the last one reported go to the callback, like a ReactiveProperty's subscribers.
//
//   _watch = engine::ObserveEveryValueChanged(
//       *gameCamera, [](const engine::Camera& c) { return c.orthographicSize; },
//       [ui = engine::Ref<engine::Camera>(uiCamera)](float size) {
//           if (ui) ui->orthographicSize = size;
//       });
//
// The watch ends for good when the subscription is disposed or the source object is destroyed;
// the read never sees a destroyed source. A read or callback that throws is logged and the
// watch goes on: the frame loop never sees the failure. Disposing from inside the callback is
// safe. Main thread only.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/Object.h"
#include "platform/reactive/Subscription.h"

namespace engine {

namespace detail {

template <class Source, class Read, class OnChange>
class ValueWatch {
public:
    using Value = std::decay_t<std::invoke_result_t<Read&, const Source&>>;

    ValueWatch(Source& source, Read read, OnChange onChange)
        : _source(&source), _read(std::move(read)), _onChange(std::move(onChange)) {}

    // False once the source is gone.
    bool Poll() {
        const Source* source = _source.get();
        if (!source) return false;
        try {
            Value value = _read(*source);
            if (_last && *_last == value) return true;
            _last = value;
            // The callback gets its own copy: it may dispose this watch.
            _onChange(static_cast<const Value&>(value));
        } catch (const std::exception& e) {
            Log::Write(LogLevel::Exception, std::string("value watch: ") + e.what());
        } catch (...) {
            Log::Write(LogLevel::Exception, "value watch: unknown exception");
        }
        return true;
    }

    void set_hook(Engine::HookId id) { _hook = id; }
    void End() {
        if (auto hook = std::exchange(_hook, std::nullopt)) Engine::RemoveFrameHook(*hook);
    }

private:
    Ref<Source> _source;
    Read _read;
    OnChange _onChange;
    std::optional<Value> _last;
    std::optional<Engine::HookId> _hook;
};

}  // namespace detail

template <class Source, class Read, class OnChange>
[[nodiscard]] Subscription ObserveEveryValueChanged(Source& source, Read read, OnChange onChange) {
    using Watch = detail::ValueWatch<Source, Read, OnChange>;
    auto watch = std::make_shared<Watch>(source, std::move(read), std::move(onChange));
    if (!watch->Poll()) return {};
    // The hook owns the watch; the subscription only reaches it while it lasts. A hook that
    // removes itself stays in place until the pass over the hooks is over.
    watch->set_hook(Engine::AddFrameHook(FramePhase::Update, [watch] {
        if (!watch->Poll()) watch->End();
    }));
    std::weak_ptr<Watch> weak = watch;
    return Subscription([weak] {
        if (auto live = weak.lock()) live->End();
    });
}

}  // namespace engine
