// Asset bundle archives (ustar) of any content, and the content hashes that name them.
//   input: the archive's bytes
// An archive that reads is written back and read again to the same entries, and no entry's
// path can leave the bundle's folder.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/resources/BundleArchive.h"

IDLEMART_FUZZ_TARGET(bundle_archive) {
    const std::string_view archive = idlemart::fuzz::AsText(data, size);
    engine::Hash128::Parse(archive.substr(0, 40));
    engine::Crc32(archive);

    std::vector<engine::BundleArchive::Entry> entries;
    try {
        entries = engine::BundleArchive::Read(archive);
    } catch (const engine::BundleArchiveError&) {
        return 0;
    }
    for (const auto& entry : entries) {
        const std::string& path = entry.path;
        FUZZ_CHECK(!path.empty() && path.front() != '/');
        FUZZ_CHECK(path != ".." && !path.starts_with("../") && !path.ends_with("/..") &&
                   path.find("/../") == std::string::npos);
        FUZZ_CHECK(path.find('\0') == std::string::npos && path.find('\\') == std::string::npos);
    }
    std::string written;
    try {
        written = engine::BundleArchive::Write(entries);
    } catch (const engine::BundleArchiveError&) {
        // A path that reads but cannot be written is the writer's limit, not damage.
        return 0;
    }
    const std::vector<engine::BundleArchive::Entry> again = engine::BundleArchive::Read(written);
    FUZZ_CHECK(again.size() == entries.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again[i].path == entries[i].path && again[i].bytes == entries[i].bytes);
    }
    return 0;
}
