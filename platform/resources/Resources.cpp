/*
 * Resolves a resource path and an asset type to a loaded object. A load checks the path, walks the
 * existing root folders for a file with one of the type's extensions, then answers from the cache
 * or runs the type's loader and caches the result; object templates skip the file search and come
 * from a map. Asynchronous requests wait in a queue until Poll passes them through the same Load.
 * All of it shares one State created on first use, and nothing locks it, so calls must not overlap
 * across threads.
 */
#include "platform/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <utility>

#include "platform/app/Settings.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/resources/Font.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The type is part of the key because one file may be loaded as two types, which gives two
// separate entries.
struct CacheKey {
    std::type_index type;
    std::string file;
    bool operator<(const CacheKey& other) const {
        if (type != other.type) return type < other.type;
        return file < other.file;
    }
};

// Each cache entry keeps its own reference to the asset, which UnloadUnusedAssets counts on. An
// empty rootOverride means the configured roots apply.
struct State {
    std::map<std::type_index, AssetLoader> loaders;
    std::map<CacheKey, Asset> cache;
    // The transparent comparator lets lookups take a string_view without building a string.
    std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> templates;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
    std::vector<fs::path> rootOverride;
    bool hookInstalled = false;
};

bool ReadWholeFile(const fs::path& file, std::string& bytes, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

// List order is search order in FindFile: with both a.txt and a.json in a folder, the text asset
// "a" is a.txt.
void RegisterBuiltInLoaders(State& s) {
    s.loaders[typeid(TextAsset)] = {
        {".txt", ".bytes", ".csv", ".tsv", ".json", ".xml", ".yaml", ".yml", ".html", ".htm", ".md",
         ".fnt"},
        [](const fs::path& file, const std::string& name, std::string& error) -> Asset {
            std::string bytes;
            if (!ReadWholeFile(file, bytes, error)) return {};
            return std::make_shared<TextAsset>(name, std::move(bytes));
        }};
    s.loaders[typeid(Texture)] = {
        {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif", ".webp"},
        [](const fs::path& file, const std::string& name, std::string& error) -> Asset {
            std::string bytes;
            if (!ReadWholeFile(file, bytes, error)) return {};
            // The decoded surface owns its pixels, so the local file bytes may be freed when the
            // loader returns.
            return Texture::Decode(
                name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
        }};
    s.loaders[typeid(Font)] = {
        {".ttf", ".otf", ".ttc"},
        [](const fs::path& file, const std::string& name, std::string& error) -> Asset {
            std::string bytes;
            if (!ReadWholeFile(file, bytes, error)) return {};
            // This length test is the only look at the content here; the font is not parsed.
            if (bytes.size() < 4) {
                error = "not a font file";
                return {};
            }
            return std::make_shared<Font>(name, file,
                                          std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }};
    s.loaders[typeid(AudioClip)] = {
        {".wav", ".ogg", ".mp3", ".flac"},
        [](const fs::path& file, const std::string&, std::string& error) -> Asset {
            std::shared_ptr<AudioClip> clip(AudioClip::LoadFile(file, &error));
            // Load logs this text, so a decoder that failed without a message still leaves one.
            if (!clip && error.empty()) error = "cannot decode the audio file";
            return clip;
        }};
}

// The loaders are registered inside the static's initializer, so no caller can see a State without
// them, even one running during static initialization.
State& state() {
    static State s = [] {
        State initial;
        RegisterBuiltInLoaders(initial);
        return initial;
    }();
    return s;
}

// Gives an empty path where the /proc link cannot be read, and ConfiguredRoots then leaves out the
// two folders based on it.
fs::path ExecutableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::vector<fs::path> ConfiguredRoots() {
    std::vector<fs::path> roots;
    if (const auto setting = Settings::Find("assets.dir"); setting && !setting->empty()) {
        std::string_view rest = *setting;
        // Empty parts are skipped: "a::b" gives a and b. A setting of ":" gives no roots at all
        // and does not fall back to the defaults.
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            if (!part.empty()) roots.emplace_back(part);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return roots;
    }
    if (const fs::path exeDir = ExecutableDirectory(); !exeDir.empty()) {
        roots.push_back(exeDir / "assets");
        roots.push_back(exeDir / ".." / "share" / "idlemart" / "assets");
    }
#ifdef IDLEMART_BUILD_ASSETS_DIR
    roots.emplace_back(IDLEMART_BUILD_ASSETS_DIR);
#endif
#ifdef IDLEMART_SOURCE_ASSETS_DIR
    roots.emplace_back(IDLEMART_SOURCE_ASSETS_DIR);
#endif
    return roots;
}

bool HasExtension(std::string_view path, const std::vector<std::string>& extensions) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const std::string& ext : extensions) {
        // The strict size test refuses a name that is nothing but the extension, such as
        // "Text/.txt". The comparison is case-sensitive, so "a.PNG" does not match ".png".
        if (last.size() > ext.size() && last.ends_with(ext)) return true;
    }
    return false;
}

// Runs at the first LoadAsync; the flag keeps later calls from adding another hook, which would
// poll more than once a frame.
void InstallPollHook(State& s) {
    if (s.hookInstalled) return;
    s.hookInstalled = true;
    Engine::AddFrameHook(FramePhase::PollPlatform, [] { Resources::Poll(); });
}

// Spells out NUL characters so that a refused path shows whole in the log instead of seeming to
// end early.
std::string Describe(std::string_view path) {
    std::string text;
    for (const char c : path) {
        if (c == '\0')
            text += "\\0";
        else
            text.push_back(c);
    }
    return text;
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
    // A trailing slash must be caught here: after "a/" loses its first part the rest is empty, so
    // the loop below would end without seeing the empty last part.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Whole parts are compared, so "a/../b" and "a//b" are refused while "a..b" passes.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

// Worked out afresh on each call, so a folder created later is picked up by the next load.
std::vector<fs::path> Resources::searchRoots() {
    const State& s = state();
    const std::vector<fs::path> candidates =
        s.rootOverride.empty() ? ConfiguredRoots() : s.rootOverride;
    std::vector<fs::path> roots;
    for (const fs::path& root : candidates) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        // Resolves links and ".." so that one folder reached by two spellings is searched once, at
        // its first position. If that fails, the path is only tidied as text.
        fs::path normal = fs::weakly_canonical(root, ec);
        if (ec) normal = root.lexically_normal();
        bool seen = false;
        for (const fs::path& r : roots)
            seen = seen || r == normal;
        if (!seen) roots.push_back(std::move(normal));
    }
    return roots;
}

void Resources::SetSearchRoots(std::vector<fs::path> roots) {
    State& s = state();
    s.rootOverride = std::move(roots);
    s.cache.clear();
}

// The cache is left alone, so assets read by an earlier loader are still returned until they are
// dropped.
void Resources::RegisterLoader(std::type_index type, AssetLoader loader) {
    state().loaders[type] = std::move(loader);
}

std::vector<std::string> Resources::ExtensionsOf(std::type_index type) {
    const State& s = state();
    const auto it = s.loaders.find(type);
    return it == s.loaders.end() ? std::vector<std::string>{} : it->second.extensions;
}

fs::path Resources::FindFile(const fs::path& root, std::string_view path, std::type_index type) {
    if (!IsSafePath(path)) return {};
    const State& s = state();
    const auto it = s.loaders.find(type);
    if (it == s.loaders.end()) return {};
    const std::vector<std::string>& extensions = it->second.extensions;
    std::error_code ec;
    for (const std::string& ext : extensions) {
        fs::path candidate = root / (std::string(path) + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    // Tried only after the appended forms: for "a.txt" as a text asset, a file a.txt.txt is
    // preferred over a.txt.
    if (HasExtension(path, extensions)) {
        fs::path candidate = root / std::string(path);
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

Asset Resources::LoadFile(const fs::path& file, const std::string& name, std::type_index type,
                          std::string& error) {
    const State& s = state();
    const auto it = s.loaders.find(type);
    if (it == s.loaders.end() || !it->second.load) {
        error = "no loader for this asset type";
        return {};
    }
    try {
        Asset asset = it->second.load(file, name, error);
        // Load files the result under the requested type, so an asset of another type must not get
        // through.
        if (asset && asset.type() != type) {
            error = "the loader made an asset of another type";
            return {};
        }
        return asset;
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

// An unknown template or a path without a file gives none silently; only refused paths and failed
// loads are logged.
Asset Resources::Load(std::string_view path, std::type_index type) {
    State& s = state();
    if (!IsSafePath(path)) {
        Log::Warning(std::string(kTypeName) + " : refused resource path \"" + Describe(path) +
                     "\" (it must stay inside the assets folders)");
        return {};
    }
    if (type == std::type_index(typeid(ObjectTemplate))) {
        const auto it = s.templates.find(path);
        if (it == s.templates.end()) return {};
        return Asset(it->second);
    }
    for (const fs::path& root : searchRoots()) {
        const fs::path file = FindFile(root, path, type);
        if (file.empty()) continue;
        const CacheKey key{type, file.string()};
        // The cache is asked after the file search, so a file newly placed in an earlier root wins
        // over a cached one from a later root.
        if (const auto cached = s.cache.find(key); cached != s.cache.end()) return cached->second;
        std::string error;
        Asset asset = LoadFile(file, std::string(path), type, error);
        if (!asset) {
            Log::Error(std::string(kTypeName) + " : cannot load \"" + std::string(path) +
                       "\" from " + file.string() + ": " + error);
            // A file that fails to load ends the search; later roots are not tried. The failure is
            // not cached, so the next call reads the file again.
            return {};
        }
        s.cache.emplace(key, asset);
        return asset;
    }
    return {};
}

// The path is copied, so the caller's view may end at once. It is not checked until Poll, where a
// refused path completes the request with no asset.
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, std::type_index type) {
    State& s = state();
    InstallPollHook(s);
    auto request = std::make_shared<ResourceRequest>(std::string(path), type);
    s.pending.push_back(request);
    return request;
}

void Resources::Poll() {
    State& s = state();
    if (s.pending.empty()) return;
    std::vector<std::shared_ptr<ResourceRequest>> answering;
    // Swapping first leaves an empty queue for requests made by loaders during this pass, and
    // keeps the loop's vector from changing under it.
    answering.swap(s.pending);
    for (const auto& request : answering)
        request->Complete(Load(request->path(), request->type()));
}

std::size_t Resources::pendingRequests() {
    return state().pending.size();
}

void Resources::UnloadUnusedAssets() {
    // A count of one is the cache's own reference.
    std::erase_if(state().cache, [](const auto& entry) { return entry.second.useCount() <= 1; });
}

std::size_t Resources::cachedAssets() {
    return state().cache.size();
}

void Resources::RegisterTemplate(std::string path, ObjectTemplate::Factory factory) {
    if (!IsSafePath(path)) {
        Log::Warning(std::string(kTypeName) + " : refused template path \"" + Describe(path) +
                     "\"");
        return;
    }
    // The path is copied as the template's name before the next line moves it into the key.
    // Replacing an entry does not destroy a template someone still holds.
    auto asset = std::make_shared<ObjectTemplate>(path, std::move(factory));
    state().templates[std::move(path)] = std::move(asset);
}

void Resources::UnregisterTemplate(std::string_view path) {
    State& s = state();
    // Erasing through the iterator avoids building a string just for the key.
    if (const auto it = s.templates.find(path); it != s.templates.end()) s.templates.erase(it);
}

// Loaders and the installed poll hook stay. Dropped requests are never completed, so their
// isDone() remains false.
void Resources::Reset() {
    State& s = state();
    s.cache.clear();
    s.pending.clear();
    s.templates.clear();
    s.rootOverride.clear();
}

}  // namespace engine
