/*
 * Checks the bundle archive format by itself, then the loader that fetches bundles and keeps them
 * in a cache, with real files in temporary folders. The archive tests build bytes in memory,
 * change chosen header fields and read them back. The loader tests publish an archive to a source
 * folder, request it by address, hash and CRC, and run one engine frame to get the answer. The
 * bytes last published stay in a shared member, so a test has to publish first and compute the
 * hash and CRC afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/resources/AssetBundle.h"
#include "platform/resources/BundleArchive.h"
#include "platform/resources/ResourceFixture.h"
#include "platform/resources/TextAsset.h"
#include "support/EngineTest.h"

using engine::AssetBundle;
using engine::BundleArchive;
using engine::BundleArchiveError;
using engine::Crc32;
using engine::Hash128;
using engine::TextAsset;

namespace {

namespace fs = std::filesystem;

// Rewrites the name and type of the first entry of an archive, with a valid header checksum:
// archives that our writer would refuse to make.
std::string PatchFirstEntry(std::string archive, std::string_view name, char type) {
    // The offsets are those of a tar header. Clearing all 100 bytes of the name field removes the
    // tail of a longer old name. The new name must fit in the field, as its length is not checked
    // here.
    std::memset(archive.data(), 0, 100);
    std::memcpy(archive.data(), name.data(), name.size());
    archive[156] = type;
    // The checksum is defined over the header with its own eight bytes read as spaces. Without
    // this step the old digits would count in the new sum.
    std::memset(archive.data() + 148, ' ', 8);
    unsigned sum = 0;
    // Bytes are added as unsigned values, since a plain char may be negative for bytes above 127
    // and would lower the sum.
    for (int i = 0; i < 512; ++i)
        sum += static_cast<unsigned char>(archive[static_cast<std::size_t>(i)]);
    // Six octal digits and the closing zero take bytes 148 to 154, so a sum of 4096 is stored as
    // 010000. The largest possible sum, 512 * 255 = 130560, still fits in six digits.
    std::snprintf(archive.data() + 148, 8, "%06o", sum);
    archive[155] = ' ';
    return archive;
}

// Gives each test its own empty cache folder, apart from the folder that bundles are published to,
// so nothing cached by one test can answer a load in another.
class AssetBundleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AssetBundle::SetCacheDirectory(cache.path());
    }
    void TearDown() override {
        // The temporary cache folder is deleted with the fixture, after this method, so the global
        // setting must stop naming it now.
        AssetBundle::SetCacheDirectory({});
        EngineTest::TearDown();
    }

    // Publishes a bundle archive of the given files; returns its file:// address.
    std::string Publish(const std::string& file, const std::vector<BundleArchive::Entry>& entries) {
        // Kept for the caller, who needs the hash and CRC of exactly these bytes. The next call
        // overwrites them.
        archive = BundleArchive::Write(entries);
        return "file://" + source.Write(file, archive).string();
    }

    // Answers a request with a single frame: it must be pending right after the call, even when it
    // is bound to fail, and done after the frame. A failed load still returns its request, so
    // callers look at assetBundle() and error().
    std::shared_ptr<engine::AssetBundleRequest> Load(const std::string& address, Hash128 hash,
                                                     std::uint32_t crc, std::string name = {}) {
        auto request = AssetBundle::LoadFromCacheOrDownload(address, hash, crc, std::move(name));
        EXPECT_FALSE(request->isDone());
        engine::Engine::RunFrame();
        EXPECT_TRUE(request->isDone());
        return request;
    }

    restest::TempDir cache;
    restest::TempDir source;
    std::string archive;
};

}  // namespace

TEST(BundleArchive, RoundTripsFilesAndLongPaths) {
    // The path has 120 + 1 + 90 + 4 = 215 characters, more than the 100-byte name field can hold.
    // The other entries cover data that does not fill its last block, 1500 bytes in three blocks
    // of 512, and a file with no data.
    const std::string longPath = std::string(120, 'd') + "/" + std::string(90, 'f') + ".txt";
    const std::vector<BundleArchive::Entry> entries = {
        {"Text/ko.txt", "키, 값\n"}, {longPath, std::string(1500, 'x')}, {"empty.bytes", ""}};
    const std::string archive = BundleArchive::Write(entries);
    EXPECT_EQ(archive.size() % 512, 0u);
    const auto back = BundleArchive::Read(archive);
    ASSERT_EQ(back.size(), 3u);
    // In byte order the capital T comes before d, and d before e, so the entries above are already
    // sorted and the indexes match.
    EXPECT_EQ(back[0].path, "Text/ko.txt");  // in path order
    EXPECT_EQ(back[0].bytes, "키, 값\n");
    EXPECT_EQ(back[1].path, longPath);
    EXPECT_EQ(back[1].bytes.size(), 1500u);
    EXPECT_EQ(back[2].path, "empty.bytes");
    EXPECT_EQ(BundleArchive::Write(entries), archive);  // same files, same bytes, same CRC
    EXPECT_THROW(BundleArchive::Write({{"../up.txt", "x"}}), BundleArchiveError);
}

TEST(BundleArchive, RefusesUnsafeAndDamagedArchives) {
    const std::string good = BundleArchive::Write({{"aa/evil.txt", "x"}});
    struct Case {
        const char* what;
        std::string archive;
    };
    // The patched headers carry a correct checksum, so the path or the entry type must be what
    // gets them refused. In the last case, 900 bytes less the 512 of the header leave 388 of the
    // 1000 data bytes.
    const Case cases[] = {
        {"parent path", PatchFirstEntry(good, "../evil.txt", '0')},
        {"absolute path", PatchFirstEntry(good, "/tmp/evil.x", '0')},
        {"symbolic link", PatchFirstEntry(good, "aa/evil.txt", '2')},
        {"hard link", PatchFirstEntry(good, "aa/evil.txt", '1')},
        {"damaged header",
         [&] {
             // Works on a copy, as the other cases and the final check need the good archive
             // unchanged.
             std::string a = good;
             a[0] = 'b';  // checksum no longer matches
             return a;
         }()},
        {"truncated data",
         BundleArchive::Write({{"big.bytes", std::string(1000, 'x')}}).substr(0, 900)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(BundleArchive::Read(c.archive), BundleArchiveError) << c.what;
    EXPECT_EQ(BundleArchive::Read(good).size(), 1u);
}

TEST(BundleArchive, ChecksumsAndHashes) {
    EXPECT_EQ(Crc32(std::string_view("123456789")), 0xCBF43926u);  // the CRC-32 check value
    EXPECT_EQ(Hash128::Compute("").ToString(), "d41d8cd98f00b204e9800998ecf8427e");
    // Upper-case digits are accepted and give the same hash, while ToString writes lower case.
    const auto parsed = Hash128::Parse("D41D8CD98F00B204E9800998ECF8427E");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Hash128::Compute(""));
    // One text is a digit short, with 31 instead of 32, and the other holds a letter that is not
    // hexadecimal. Neither yields a partial hash.
    EXPECT_FALSE(Hash128::Parse("d41d8cd98f00b204e9800998ecf8427"));
    EXPECT_FALSE(Hash128::Parse("z41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_FALSE(Hash128{}.isValid());
}

TEST_F(AssetBundleTest, DownloadsOnceThenServesFromCache) {
    const std::string address = Publish("bundles/ui.bundle", {{"Text/title.txt", "Idle Mart"}});
    const Hash128 hash = Hash128::Compute(archive);
    const std::uint32_t crc = Crc32(archive);

    auto first = Load(address, hash, crc);
    ASSERT_TRUE(first->assetBundle()) << first->error();
    EXPECT_FALSE(first->fromCache());
    // No name was passed to Load, so it comes from the address: bundles/ui.bundle loses its folder
    // and its extension.
    EXPECT_EQ(first->assetBundle()->name(), "ui");
    auto title = first->assetBundle()->LoadAsset<TextAsset>("Text/title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Idle Mart");
    EXPECT_EQ(first->assetBundle()->GetAllAssetNames(), std::vector<std::string>{"Text/title.txt"});

    // The cache holds that hash: the address is not read again.
    fs::remove(source.path() / "bundles/ui.bundle");
    auto second = Load(address, hash, crc);
    ASSERT_TRUE(second->assetBundle()) << second->error();
    EXPECT_TRUE(second->fromCache());
    EXPECT_TRUE(second->assetBundle()->LoadAsset<TextAsset>("Text/title"));

    // The bundle object outlives its unload but then hands out nothing, not even the asset it
    // returned a moment before.
    second->assetBundle()->Unload(false);
    EXPECT_FALSE(second->assetBundle()->isLoaded());
    EXPECT_FALSE(second->assetBundle()->LoadAsset<TextAsset>("Text/title"));
    EXPECT_EQ(title->text(), "Idle Mart");  // taken assets stay valid
}

TEST_F(AssetBundleTest, FailuresAnswerNoBundle) {
    const std::string address = Publish("b.bundle", {{"a.txt", "a"}});
    const Hash128 hash = Hash128::Compute(archive);
    LogCapture log;

    // Flipping the lowest bit gives a value that surely differs from the real CRC.
    auto wrongCrc = Load(address, hash, Crc32(archive) ^ 1u);
    EXPECT_FALSE(wrongCrc->assetBundle());
    EXPECT_NE(wrongCrc->error().find("CRC mismatch"), std::string::npos) << wrongCrc->error();
    EXPECT_FALSE(fs::exists(cache.path() / "b" / hash.ToString()));  // nothing cached

    auto remote = Load("https://cdn.example.com/b.bundle", hash, 0);
    EXPECT_FALSE(remote->assetBundle());
    EXPECT_NE(remote->error().find("only file://"), std::string::npos) << remote->error();

    auto missing = Load("file://" + (source.path() / "none.bundle").string(), hash, 0);
    EXPECT_FALSE(missing->assetBundle());

    // The bundle name becomes a folder below the cache, so this one would lead to a place beside
    // the cache folder.
    auto badName = Load(address, hash, 0, "../outside");
    EXPECT_FALSE(badName->assetBundle());

    const std::string evil =
        PatchFirstEntry(BundleArchive::Write({{"aa/evil.txt", "x"}}), "../evil.txt", '0');
    const fs::path evilFile = source.Write("evil.bundle", evil);
    // Hash and CRC are computed from the patched bytes, so neither of them can be the reason for
    // the refusal.
    auto unsafe = Load(evilFile.string(), Hash128::Compute(evil), Crc32(evil));
    EXPECT_FALSE(unsafe->assetBundle());
    EXPECT_FALSE(fs::exists(cache.path() / "evil.txt"));
    EXPECT_TRUE(log.contains("engine.AssetBundle : cannot load bundle"));
}

TEST_F(AssetBundleTest, ChangedChecksumReplacesTheCachedCopy) {
    const Hash128 hash = Hash128::Compute("version 1");  // the same hash for two contents
    const std::string address = Publish("data.bundle", {{"v.txt", "1"}});
    ASSERT_TRUE(Load(address, hash, Crc32(archive))->assetBundle());
    // Writes over the same file, so the address stays valid, and replaces the archive member, so
    // the next CRC is that of the new content. Hash and address are unchanged, which leaves the
    // CRC as the one sign that the cached copy is stale.
    Publish("data.bundle", {{"v.txt", "2"}});
    auto updated = Load(address, hash, Crc32(archive));
    ASSERT_TRUE(updated->assetBundle());
    EXPECT_FALSE(updated->fromCache());
    EXPECT_EQ(updated->assetBundle()->LoadAsset<TextAsset>("v")->text(), "2");
}
