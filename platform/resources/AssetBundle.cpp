/*
 * Answers bundle requests from an unpacked folder in the cache or by unpacking an archive, then
 * serves assets out of that folder. LoadFromCacheOrDownload only queues a request; Poll, run by a
 * frame hook, later hands it to answer, which fills in either a bundle or an error text. The
 * queue, the cache override and the unpack counter sit in one State shared by all bundles. Each
 * unpacked folder carries a small CRC file, which decides whether it can be reused and is kept out
 * of the bundle's assets.
 */
#include "platform/resources/AssetBundle.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/resources/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCrcFile = ".bundle-crc";

struct State {
    std::vector<std::shared_ptr<AssetBundleRequest>> pending;
    fs::path cacheOverride;
    bool hookInstalled = false;
    unsigned incoming = 0;
};

// Built on first use, so it is ready even when called while other globals are still being set up.
State& state() {
    static State s;
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local file an address names, or an empty path with the reason in error.
fs::path LocalFileOf(std::string_view address, std::string& error) {
    if (address.empty()) {
        error = "empty address";
        return {};
    }
    if (address.starts_with("file://")) {
        std::string_view rest = address.substr(7);
        if (rest.starts_with("localhost/")) rest.remove_prefix(9);
        if (!rest.starts_with("/")) {
            error = "a file address must name an absolute path on this machine";
            return {};
        }
        std::string decoded;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // "%20" becomes a space. A '%' without two hex digits after it is kept as it stands.
            if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 &&
                HexDigit(rest[i + 2]) >= 0) {
                decoded.push_back(
                    static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2])));
                i += 2;
            } else {
                decoded.push_back(rest[i]);
            }
        }
        // "%00" decodes to a NUL, where the system would end the path and so open another file
        // than the one named.
        if (decoded.find('\0') != std::string::npos) {
            error = "the address holds a NUL character";
            return {};
        }
        return fs::path(decoded);
    }
    // "scheme:" of any other kind (http:, https:, ftp: ...) is not served by this stand-in.
    const std::size_t colon = address.find(':');
    const std::size_t slash = address.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        error = "only file:// addresses and local paths are supported, not \"" +
                std::string(address.substr(0, colon)) + ":\"";
        return {};
    }
    return fs::path(std::string(address));
}

// False when the file is missing or is not exactly eight hex digits; the caller then unpacks the
// archive again.
bool ReadRecordedCrc(const fs::path& folder, std::uint32_t& crc) {
    std::ifstream in(folder / kCrcFile);
    std::string hex;
    if (!(in >> hex) || hex.size() != 8) return false;
    crc = 0;
    for (char c : hex) {
        const int v = HexDigit(c);
        if (v < 0) return false;
        crc = (crc << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

// Always eight digits, padded with zeros, as ReadRecordedCrc demands: 0x1a2b gives "00001a2b". The
// ninth byte is for the NUL.
std::string HexCrc(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the check that
    // follows.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Reads, checks and unpacks the archive into `folder`; throws with the reason.
std::uint32_t Unpack(const fs::path& archiveFile, std::uint32_t expectedCrc, const fs::path& parent,
                     const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_regular_file(archiveFile, ec))
        throw std::runtime_error("no bundle archive at " + archiveFile.string());
    std::ifstream in(archiveFile, std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + archiveFile.string());
    const std::uint32_t crc = Crc32(archive);
    // Checked before the archive is parsed or the cache touched, so a mismatch leaves an earlier
    // unpacked folder as it was.
    if (expectedCrc != 0 && crc != expectedCrc) {
        throw std::runtime_error("CRC mismatch for " + archiveFile.string() + ": expected " +
                                 HexCrc(expectedCrc) + ", the archive has " + HexCrc(crc));
    }
    const std::vector<BundleArchive::Entry> entries = BundleArchive::Read(archive);

    // Unpack beside the final folder, then move it into place in one step.
    fs::create_directories(parent);
    // The process id keeps processes sharing a cache apart, and the counter keeps unpacks within
    // one process apart.
    const fs::path incoming = parent / (".incoming-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(++state().incoming));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(incoming, ec);
    try {
        fs::create_directories(incoming);
        for (const BundleArchive::Entry& entry : entries) {
            // The CRC record written after the loop would overwrite an entry of this name.
            if (entry.path == kCrcFile)
                throw BundleArchiveError("bundle archive: reserved entry name " + entry.path);
            WriteFile(incoming / entry.path, entry.bytes);
        }
        WriteFile(incoming / kCrcFile, HexCrc(crc) + "\n");
        // A rename cannot replace a folder that has files in it, so the old one must go first.
        fs::remove_all(folder, ec);
        fs::rename(incoming, folder);
    } catch (...) {
        // The form taking an error code does not throw for a file system error, so the first
        // failure is the one passed on.
        fs::remove_all(incoming, ec);
        throw;
    }
    return crc;
}

}  // namespace

// Leaves the request with either a bundle or an error text; Poll tells success from failure by the
// bundle alone.
void AssetBundle::answer(AssetBundleRequest& request) {
    std::string& error = request._error;
    const fs::path archiveFile = LocalFileOf(request.address(), error);
    if (archiveFile.empty()) return;
    std::string name = request.name().empty() ? archiveFile.stem().string() : request.name();
    // The name becomes a folder under the cache, so it is checked before any path is built from
    // it. This also covers a name taken from the archive's file name.
    if (!Resources::IsSafePath(name) || name.starts_with(".")) {
        error = "unsafe bundle name \"" + name + "\"";
        return;
    }
    const fs::path parent = AssetBundle::cacheDirectory() / name;
    const fs::path folder =
        parent / (request.hash().isValid() ? request.hash().ToString() : std::string("uncached"));
    std::error_code ec;
    std::uint32_t recorded = 0;
    // Reuse needs a valid hash, an existing folder and a readable CRC record, even when the
    // request asks for no check. With crc 0 any recorded value will do; otherwise the two must be
    // equal.
    if (request.hash().isValid() && fs::is_directory(folder, ec) &&
        ReadRecordedCrc(folder, recorded) && (request.crc() == 0 || recorded == request.crc())) {
        request._fromCache = true;
    } else {
        try {
            Unpack(archiveFile, request.crc(), parent, folder);
        } catch (const std::exception& e) {
            error = e.what();
            return;
        }
    }
    request._bundle = std::make_shared<AssetBundle>(Key{}, std::move(name), folder);
}

AssetBundle::AssetBundle(Key, std::string name, fs::path directory)
    : Object(std::move(name)), _directory(std::move(directory)) {}

// The first that is set wins: the override, the setting, XDG_CACHE_HOME, HOME, then the temporary
// folder. A relative XDG_CACHE_HOME is passed over.
fs::path AssetBundle::cacheDirectory() {
    const State& s = state();
    if (!s.cacheOverride.empty()) return s.cacheOverride;
    if (auto setting = Settings::Find("bundles.cacheDir"); setting && !setting->empty())
        return fs::path(*setting);
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "idlemart" / "bundles";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "idlemart" / "bundles";
    return fs::temp_directory_path() / "idlemart-bundles";
}

void AssetBundle::SetCacheDirectory(fs::path directory) {
    state().cacheOverride = std::move(directory);
}

// Empties the cache folder but keeps the folder itself.
void AssetBundle::ClearCache() {
    std::error_code ec;
    const fs::path dir = cacheDirectory();
    if (fs::is_directory(dir, ec)) {
        for (const auto& item : fs::directory_iterator(dir, ec))
            fs::remove_all(item.path(), ec);
    }
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadFromCacheOrDownload(std::string_view address,
                                                                         Hash128 hash,
                                                                         std::uint32_t crc,
                                                                         std::string name) {
    State& s = state();
    // The hook is installed with the first request and only once; a second one would poll twice a
    // frame.
    if (!s.hookInstalled) {
        s.hookInstalled = true;
        Engine::AddFrameHook(FramePhase::PollPlatform, [] { AssetBundle::Poll(); });
    }
    auto request =
        std::make_shared<AssetBundleRequest>(std::string(address), hash, crc, std::move(name));
    // The queue holds a share of the request, so it is answered even if the caller lets go of it.
    s.pending.push_back(request);
    return request;
}

void AssetBundle::Poll() {
    State& s = state();
    if (s.pending.empty()) return;
    std::vector<std::shared_ptr<AssetBundleRequest>> answering;
    // The queue is emptied before the loop, so a request made while answering waits for the next
    // poll and cannot disturb the iteration.
    answering.swap(s.pending);
    for (const auto& request : answering) {
        answer(*request);
        if (!request->_bundle) {
            Log::Error(std::string(kTypeName) + " : cannot load bundle from \"" +
                       request->address() + "\": " + request->_error);
        }
        // Set last, so whoever waits on the request finds the bundle or the error already there.
        request->_done = true;
    }
}

Asset AssetBundle::LoadAsset(std::string_view path, std::type_index type) {
    if (!_loaded) return {};
    const fs::path file = Resources::FindFile(_directory, path, type);
    if (file.empty() || file.filename() == kCrcFile) return {};
    // Keyed by type and by the file found, so two paths leading to one file share an asset, while
    // one file loaded as two types has two entries.
    const auto key = std::make_pair(type, file.string());
    if (const auto it = _assets.find(key); it != _assets.end()) return it->second;
    std::string error;
    Asset asset = Resources::LoadFile(file, std::string(path), type, error);
    if (!asset) {
        Log::Error(std::string(kTypeName) + " : cannot load \"" + std::string(path) +
                   "\" from bundle " + name() + ": " + error);
        // A failure is not remembered: the next call reads the file again and logs again.
        return {};
    }
    _assets.emplace(key, asset);
    return asset;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    if (!_loaded || !fs::is_directory(_directory, ec)) return names;
    for (const auto& item : fs::recursive_directory_iterator(_directory, ec)) {
        if (!item.is_regular_file() || item.path().filename() == kCrcFile) continue;
        names.push_back(item.path().lexically_relative(_directory).generic_string());
    }
    // Folder iteration has no fixed order; sorting gives the same list every time.
    std::sort(names.begin(), names.end());
    return names;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Assets are shared: the bundle lets go of its references either way, and holders keep
    // theirs. The flag only says whether the caller still means to use what it took.
    (void)unloadAllLoadedObjects;
    // Nothing sets this back, so an unloaded bundle stays so. Its files remain in the cache.
    _loaded = false;
    _assets.clear();
}

}  // namespace engine
