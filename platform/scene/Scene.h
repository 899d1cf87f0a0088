/*
 * Keeps a scene's identity and roots, which other callers can only read, while the friends World
 * and GameObject may change them directly.
 */
#pragma once
// A loaded scene: a name and the root objects it owns.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int handle() const { return _handle; }
    bool isLoaded() const { return _loaded; }
    std::size_t rootCount() const { return _roots.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class GameObject;

    std::string _name;
    int _handle;
    bool _loaded = true;
    // Sole owner: removing an entry or destroying the scene deletes the object, leaving pointers
    // from GetRootGameObjects() dangling.
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
