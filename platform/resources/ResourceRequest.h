#pragma once
// The answer of an asynchronous load. It is done on a later frame (the frame loop's platform
// poll answers every request made before it); until then asset() is empty. A routine can wait
// for it directly: co_yield request.get();

#include <memory>
#include <string>
#include <typeindex>

#include "platform/resources/Asset.h"
#include "platform/routine/YieldInstruction.h"

namespace engine {

class ResourceRequest final : public CustomYieldInstruction {
public:
    ResourceRequest(std::string path, std::type_index type) : _path(std::move(path)), _type(type) {}

    bool isDone() const { return _done; }
    float progress() const { return _done ? 1.0f : 0.0f; }
    // The loaded asset, or none when nothing of the requested type is at the path.
    const Asset& asset() const { return _asset; }
    template <class T>
    std::shared_ptr<T> assetAs() const {
        return _asset.As<T>();
    }
    const std::string& path() const { return _path; }
    std::type_index type() const { return _type; }

    bool keepWaiting() override { return !_done; }

    // Used by the store that answers the request.
    void Complete(Asset asset) {
        _asset = std::move(asset);
        _done = true;
    }

private:
    std::string _path;
    std::type_index _type;
    Asset _asset;
    bool _done = false;
};

}  // namespace engine
