/*
 * Reads and writes tar archives held in memory, and computes the CRC-32 and the MD5-based hash
 * that identify bundles. Read walks the archive header by header, checks each one, and takes its
 * data, rounded up to whole blocks; a long-name entry only sets the name for the entry after it.
 * One bad entry throws and nothing is returned. Write makes plain ustar archives that Read
 * accepts, and CollectDirectory gathers a folder's files in the form Write takes. Both directions
 * put paths through CleanPath.
 */
#include "platform/resources/BundleArchive.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/resources/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Tar works in blocks of 512 bytes: a header is one block and data is padded to whole blocks.
constexpr std::size_t kBlock = 512;

// The lookup table of the common reflected CRC-32, built on first use. Each entry is the result of
// shifting one byte value through eight bits, so Crc32 can take a byte at a time.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// A field that fills its whole width has no NUL, so both forms are handled.
std::string Field(std::string_view header, std::size_t offset, std::size_t length) {
    std::string_view f = header.substr(offset, length);
    const std::size_t nul = f.find('\0');
    return std::string(nul == std::string_view::npos ? f : f.substr(0, nul));
}

// Reads octal text with spaces before it and spaces or NULs after: "00000000017" gives 15. A field
// without digits, or with anything else in it, is false.
bool ParseNumber(std::string_view header, std::size_t offset, std::size_t length,
                 std::uint64_t& value) {
    std::string_view f = header.substr(offset, length);
    value = 0;
    if (!f.empty() && (static_cast<unsigned char>(f[0]) & 0x80)) {
        // Base-256 form for large sizes: the remaining bits are a big-endian number.
        for (std::size_t i = 1; i < f.size(); ++i) {
            // The top byte is already in use, so another shift would lose it.
            if (value >> 56) return false;
            value = (value << 8) | static_cast<unsigned char>(f[i]);
        }
        return true;
    }
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ')
        ++i;
    bool any = false;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '7'; ++i) {
        if (value >> 60) return false;
        value = value * 8 + static_cast<std::uint64_t>(f[i] - '0');
        any = true;
    }
    for (; i < f.size(); ++i) {
        if (f[i] != ' ' && f[i] != '\0') return false;
    }
    return any;
}

// The sum is taken with the checksum's own eight bytes counted as spaces. Some old tar programs
// added signed bytes, so either sum is accepted; they differ only for bytes from 0x80 up, where
// 0xE9 adds 233 or -23.
bool ChecksumMatches(std::string_view header) {
    std::uint64_t stored = 0;
    if (!ParseNumber(header, 148, 8, stored)) return false;
    std::uint64_t unsignedSum = 0;
    std::int64_t signedSum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        const char c = (i >= 148 && i < 156) ? ' ' : header[i];
        unsignedSum += static_cast<unsigned char>(c);
        signedSum += static_cast<signed char>(c);
    }
    return stored == unsignedSum || static_cast<std::int64_t>(stored) == signedSum;
}

// "./a/b" and "a/b/" (folders) to "a/b"; empty when the path is not acceptable.
std::string CleanPath(std::string path) {
    while (path.starts_with("./"))
        path.erase(0, 2);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return Resources::IsSafePath(path) ? path : std::string();
}

// The "path" record of a pax extended header, or empty.
std::string PaxPath(std::string_view data) {
    // A record is "length key=value" and a newline, and the length counts the whole record with
    // its own digits. "16 path=a/b.txt" and its newline make 16 bytes: the space is at 2, so 12
    // characters from 3 on are the record. A later path replaces an earlier one, and a malformed
    // record ends the reading with what was found.
    std::string path;
    while (!data.empty()) {
        const std::size_t space = data.find(' ');
        if (space == std::string_view::npos) break;
        std::size_t length = 0;
        for (char c : data.substr(0, space)) {
            if (c < '0' || c > '9') return path;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        // The length must reach past its own digits and space, or the subtraction below would wrap
        // around.
        if (length <= space + 1 || length > data.size()) break;
        std::string_view record = data.substr(space + 1, length - space - 2);  // without '\n'
        if (record.starts_with("path=")) path = std::string(record.substr(5));
        data.remove_prefix(length);
    }
    return path;
}

void WriteOctal(char* out, std::size_t length, std::uint64_t value) {
    // length - 1 digits and a terminating NUL.
    std::memset(out, '0', length - 1);
    out[length - 1] = '\0';
    // Fills in digits from the right over the zeros: 0644 in a field of 8 gives "0000644" and the
    // NUL. Digits that do not fit are dropped.
    for (std::size_t i = length - 1; i-- > 0 && value;) {
        out[i] = static_cast<char>('0' + (value & 7));
        value >>= 3;
    }
}

}  // namespace

// Inverting at both ends lets calls be chained: passing the CRC of one piece as previous gives the
// CRC of both pieces joined. Empty input returns previous unchanged.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
    const auto& table = CrcTable();
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = hex[i];
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0) return std::nullopt;
        // The first 16 digits go to high and the last 16 to low, the order ToString writes them
        // in.
        std::uint64_t& part = i < 16 ? h.high : h.low;
        part = (part << 4) | static_cast<std::uint64_t>(v);
    }
    return h;
}

Hash128 Hash128::Compute(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Hash128 h;
    // If the digest cannot be made, the result is a default Hash128, not an error.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 ||
        length != 16)
        return h;
    // The first digest byte ends up at the top of high, so ToString prints the usual MD5 text.
    for (int i = 0; i < 8; ++i)
        h.high = (h.high << 8) | digest[i];
    for (int i = 8; i < 16; ++i)
        h.low = (h.low << 8) | digest[i];
    return h;
}

std::string Hash128::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(32, '0');
    // Digits are placed from the right in both halves: at i = 0 the lowest four bits go to
    // positions 15 and 31.
    for (int i = 0; i < 16; ++i) {
        out[static_cast<std::size_t>(15 - i)] = kDigits[(high >> (4 * i)) & 0xF];
        out[static_cast<std::size_t>(31 - i)] = kDigits[(low >> (4 * i)) & 0xF];
    }
    return out;
}

std::vector<BundleArchive::Entry> BundleArchive::Read(std::string_view archive) {
    std::map<std::string, std::string> files;  // a later entry of the same path wins
    std::string longName;
    std::size_t offset = 0;
    int index = 0;
    while (true) {
        // The offset is held within the archive's size further down, so this subtraction cannot
        // wrap.
        if (archive.size() - offset < kBlock) {
            if (offset == archive.size()) break;  // no end blocks: accepted, as tar does
            throw BundleArchiveError("bundle archive: truncated header after entry " +
                                     std::to_string(index));
        }
        const std::string_view header = archive.substr(offset, kBlock);
        // One block of zeros ends the archive; whatever follows is ignored.
        if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) break;
        ++index;
        const std::string headerName = Field(header, 0, 100);
        const std::string where = "bundle archive entry " + std::to_string(index) + " (\"" +
                                  (longName.empty() ? headerName : longName) + "\")";
        if (!ChecksumMatches(header))
            throw BundleArchiveError(where + ": header checksum mismatch");
        std::uint64_t size = 0;
        if (!ParseNumber(header, 124, 12, size)) throw BundleArchiveError(where + ": bad size");
        offset += kBlock;
        // Compared with what is left instead of adding to the offset, so a huge size cannot
        // overflow. It also keeps the rounding below in range.
        if (size > archive.size() - offset)
            throw BundleArchiveError(where + ": data runs past the end of the archive");
        const std::string_view data = archive.substr(offset, static_cast<std::size_t>(size));
        // Rounds up to whole blocks: 513 bytes take 1024, and 0 bytes take none.
        offset += static_cast<std::size_t>((size + kBlock - 1) / kBlock * kBlock);
        // The last entry may lack its padding; without this the offset would pass the end.
        offset = std::min(offset, archive.size());

        const char type = header[156];
        if (type == 'L') {  // GNU long name of the next entry
            longName = Field(data, 0, data.size());
            continue;
        }
        if (type == 'x') {  // pax extended header of the next entry
            longName = PaxPath(data);
            continue;
        }
        if (type == 'g') continue;  // global pax header: nothing we use

        std::string name = longName;
        // A long name serves one entry only, so it is cleared as soon as it is taken.
        longName.clear();
        if (name.empty()) {
            // A ustar header may split a path in two: prefix "a/b" and name "c.txt" give
            // "a/b/c.txt".
            const std::string prefix = std::string(header.substr(257, 5)) == "ustar"
                                           ? Field(header, 345, 155)
                                           : std::string();
            name = prefix.empty() ? headerName : prefix + "/" + headerName;
        }
        const std::string path = CleanPath(name);
        // Comes before the type checks, so a folder entry with a bad path also refuses the whole
        // archive.
        if (path.empty()) {
            throw BundleArchiveError(where + ": the path \"" + name +
                                     "\" would leave the bundle's folder");
        }
        if (type == '5') continue;  // folders are made as files need them
        // '0' and the older NUL are plain files, and '7' is a contiguous file, read as a plain
        // one. Links and devices are refused.
        if (type != '0' && type != '\0' && type != '7') {
            throw BundleArchiveError(where + ": only files and folders are allowed (type '" +
                                     std::string(1, type) + "')");
        }
        // Copied, because data only points into the archive and the entries may outlive it.
        files[path] = std::string(data);
    }
    std::vector<Entry> entries;
    entries.reserve(files.size());
    for (auto& [path, bytes] : files)
        entries.push_back({path, std::move(bytes)});
    return entries;
}

std::string BundleArchive::Write(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& entry : entries) {
        const std::string path = CleanPath(entry.path);
        // The path must already be in its clean form: "./a" or "a/" is refused, not quietly
        // renamed.
        if (path.empty() || path != entry.path)
            throw BundleArchiveError("bundle archive: unsafe path \"" + entry.path + "\"");
        std::string name = path, prefix;
        if (name.size() > 100) {
            // Split at a '/' so that the prefix takes at most 155 and the name at most 100.
            std::size_t split = std::string::npos;
            // Takes the first slash that fits, so the prefix is as short as it can be. In a path
            // of 120 characters with slashes at 10 and 40, the first would leave 109 for the name,
            // so the split is at 40 and leaves 79. A last part longer than 100 cannot be split.
            for (std::size_t i = 0; i < path.size(); ++i) {
                if (path[i] == '/' && i <= 155 && path.size() - i - 1 <= 100) {
                    split = i;
                    break;
                }
            }
            if (split == std::string::npos)
                throw BundleArchiveError("bundle archive: path too long \"" + path + "\"");
            prefix = path.substr(0, split);
            name = path.substr(split + 1);
        }
        // Starts as zeros, so shorter fields end in a NUL. A name of exactly 100 fills its field
        // without one.
        char header[kBlock] = {};
        std::memcpy(header, name.data(), name.size());
        WriteOctal(header + 100, 8, 0644);
        WriteOctal(header + 108, 8, 0);
        WriteOctal(header + 116, 8, 0);
        WriteOctal(header + 124, 12, entry.bytes.size());
        WriteOctal(header + 136, 12, 0);  // fixed time: the same files give the same archive
        header[156] = '0';
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        std::memcpy(header + 345, prefix.data(), prefix.size());
        // The sum must come after every other field is set, and with its own field as spaces, just
        // as ChecksumMatches counts it.
        std::memset(header + 148, ' ', 8);
        std::uint32_t sum = 0;
        for (const char c : header)
            sum += static_cast<unsigned char>(c);
        // Six digits, a NUL and a space, as tar lays this field out. Six are enough: 512 bytes of
        // 255 make 130560, which is 377000 in octal.
        WriteOctal(header + 148, 7, sum);
        header[155] = ' ';
        out.append(header, kBlock);
        out += entry.bytes;
        // The outer remainder stops a full block from being added when the data already fits: 500
        // bytes get 12, and 512 get none.
        out.append((kBlock - entry.bytes.size() % kBlock) % kBlock, '\0');
    }
    // Two blocks of zeros mark the end of a tar archive.
    out.append(2 * kBlock, '\0');
    return out;
}

std::vector<BundleArchive::Entry> BundleArchive::CollectDirectory(const fs::path& directory) {
    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(directory)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.push_back(
            {item.path().lexically_relative(directory).generic_string(), std::move(bytes)});
    }
    // Disk order varies, so sorting makes the same folder give the same archive, and with it the
    // same CRC.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

}  // namespace engine
