#pragma once
// The file form of an asset bundle: an uncompressed POSIX tar (ustar) archive of asset files,
// checked by a CRC-32 of the whole archive and named in caches by a 128-bit content hash.
// Only regular files and folders are allowed in it; links, devices and any entry whose path
// could leave the bundle's folder make the whole archive invalid.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// CRC-32 as zlib and PNG compute it (IEEE polynomial); pass the previous value to continue.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);
inline std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0) {
    return Crc32({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, previous);
}

struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    // 32 hexadecimal digits; none for anything else.
    static std::optional<Hash128> Parse(std::string_view hex);
    // The MD5 digest of the bytes, as a content hash.
    static Hash128 Compute(std::string_view bytes);
    std::string ToString() const;
    // The zero hash means "no hash given".
    bool isValid() const { return high != 0 || low != 0; }
    bool operator==(const Hash128&) const = default;
};

class BundleArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BundleArchive {
public:
    struct Entry {
        std::string path;  // relative, '/'-separated
        std::string bytes;
    };

    // Throws BundleArchiveError naming the entry for a malformed or unsafe archive.
    static std::vector<Entry> Read(std::string_view archive);
    // Throws BundleArchiveError for a path that is unsafe or too long for the format.
    static std::string Write(const std::vector<Entry>& entries);
    // Every regular file below the folder, in path order (for building bundles).
    static std::vector<Entry> CollectDirectory(const std::filesystem::path& directory);
};

}  // namespace engine
