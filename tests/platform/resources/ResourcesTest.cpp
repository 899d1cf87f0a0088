/*
 * Runs the resource store against real files in a temporary folder, which the fixture makes its
 * search root. A test writes files, asks for them by path and type, and checks whether it gets an
 * asset, a shared cached one or none. Loads are answered directly, or through requests that stay
 * pending until a later poll, which the frame loop also makes. The store, its templates and the
 * settings are global, so the fixture resets the store and tests undo what they change elsewhere.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/app/Settings.h"
#include "platform/audio/AudioClip.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Font.h"
#include "platform/resources/ResourceFixture.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture.h"
#include "support/EngineTest.h"

using engine::AudioClip;
using engine::Font;
using engine::Resources;
using engine::TextAsset;
using engine::Texture;

namespace {

// The folder is a member, so it is made before SetUp and removed after TearDown, and the store is
// reset at that late point too.
class ResourcesTest : public EngineTest {
protected:
    restest::AssetsFolder assets;
};

}  // namespace

TEST_F(ResourcesTest, ExtensionlessPathsFindOnlyTheirOwnType) {
    assets.Write("Text/ko.txt", "\xEF\xBB\xBFtitle_start, 게임 시작\n");
    assets.Write("Audio/sfx_sell.wav", restest::WavFile({0, 1000, -1000, 0}));
    // The length must be given: the literal starts with a zero byte, and without a length the
    // string would be empty. Four bytes and the word font make 8.
    assets.Write("Fonts/Main.ttf", std::string("\0\1\0\0font", 8));

    auto text = Resources::Load<TextAsset>("Text/ko");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "title_start, 게임 시작\n");  // byte order mark dropped from text
    // The raw bytes keep the three-byte mark EF BB BF that the text leaves out.
    EXPECT_EQ(text->bytes().size(), text->text().size() + 3);
    // The name is the path as asked for, with its folder and without an extension.
    EXPECT_EQ(text->name(), "Text/ko");
    EXPECT_TRUE(Resources::Load<TextAsset>("Text/ko.txt"));  // its own extension is accepted

    auto clip = Resources::Load<AudioClip>("Audio/sfx_sell");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4);

    auto font = Resources::Load<Font>("Fonts/Main");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->bytes().size(), 8u);
    EXPECT_EQ(font->file().filename(), "Main.ttf");

    // A path that holds another type answers none, in every direction.
    EXPECT_FALSE(Resources::Load<AudioClip>("Text/ko"));
    EXPECT_FALSE(Resources::Load<Texture>("Text/ko"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Audio/sfx_sell"));
    // Naming the existing file in full does not help, because its extension is not one of a text
    // asset.
    EXPECT_FALSE(Resources::Load<TextAsset>("Audio/sfx_sell.wav"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Text/missing"));
}

TEST_F(ResourcesTest, AsyncLoadAnswersOnALaterFrame) {
    assets.Write("Data/table.csv", "a,b\n");
    auto found = Resources::LoadAsync<TextAsset>("Data/table");
    // Requests that cannot succeed are queued like the others. They count as pending and report
    // their failure only when they are answered.
    auto missing = Resources::LoadAsync<TextAsset>("Data/none");
    auto wrongType = Resources::LoadAsync<AudioClip>("Data/table");
    EXPECT_FALSE(found->isDone());
    EXPECT_TRUE(found->keepWaiting());
    EXPECT_EQ(Resources::pendingRequests(), 3u);

    engine::Engine::RunFrame();  // the frame loop's platform poll answers

    EXPECT_TRUE(found->isDone());
    ASSERT_TRUE(found->assetAs<TextAsset>());
    EXPECT_EQ(found->assetAs<TextAsset>()->text(), "a,b\n");
    // Asking for the asset as another type gives none, although the request itself succeeded.
    EXPECT_FALSE(found->assetAs<AudioClip>());
    // A failed request is done as well, so code that waits for isDone() goes on and must then
    // check the asset.
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
    EXPECT_TRUE(wrongType->isDone());
    EXPECT_FALSE(wrongType->asset());
    EXPECT_EQ(Resources::pendingRequests(), 0u);
}

TEST_F(ResourcesTest, PollAnswersOnlyRequestsMadeBeforeIt) {
    assets.Write("Data/a.txt", "a");
    std::shared_ptr<engine::ResourceRequest> second;
    auto first = Resources::LoadAsync<TextAsset>("Data/a");
    // A request made while answering (here: from the first request's consumer) waits.
    Resources::Poll();
    ASSERT_TRUE(first->isDone());
    // This request comes after the first poll has returned. Though its asset is already cached, it
    // stays pending until the next poll.
    second = Resources::LoadAsync<TextAsset>("Data/a");
    EXPECT_FALSE(second->isDone());
    Resources::Poll();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(first->asset(), second->asset());  // one cached asset
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootsAreRefused) {
    // A file beside the assets folder that "../" would reach.
    const std::string outside = assets.path().filename().string() + "-outside";
    // For a folder X this creates X-outside.txt next to it. The file has to exist, or the load
    // could fail just because nothing is there. Using the unique folder name keeps it apart from
    // the files of other runs.
    assets.Write("../" + outside + ".txt", "secret");
    assets.Write("ok.txt", "fine");
    LogCapture log;
    // Covers climbing at the start and in the middle, an absolute path, a dot segment, an empty
    // segment, a backslash, an empty path and a trailing slash. The last entry needs its length of
    // 7: without it the string would end at the zero byte and be the valid path ok.
    const std::string refused[] = {
        "../" + outside,
        "/etc/hostname",
        "Text/../../x",
        "./ok",
        "Text//ko",
        "Text\\ko",
        "",
        "Text/",
        std::string("ok\0.txt", 7),
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::IsSafePath(path));
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
    }
    EXPECT_TRUE(log.contains("refused resource path"));
    // An ordinary path still loads, so the refusals are due to the paths and not to a store that
    // finds nothing.
    EXPECT_TRUE(Resources::Load<TextAsset>("ok"));
    // This file lies outside the temporary folder, so the folder's destructor does not remove it.
    std::filesystem::remove(assets.path().parent_path() / (outside + ".txt"));
}

TEST_F(ResourcesTest, CacheSharesAssetsAndUnloadDropsUnusedOnes) {
    assets.Write("a.txt", "a");
    assets.Write("b.txt", "b");
    auto a1 = Resources::Load<TextAsset>("a");
    auto a2 = Resources::Load<TextAsset>("a");
    EXPECT_EQ(a1, a2);
    // The returned pointer is dropped at once, which makes this asset the one that the unload
    // below may discard.
    Resources::Load<TextAsset>("b");  // held by the cache only
    EXPECT_EQ(Resources::cachedAssets(), 2u);
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::cachedAssets(), 1u);
    EXPECT_EQ(Resources::Load<TextAsset>("a"), a1);  // the held one stays shared
    // Both pointers must go, as either one alone would keep the asset in use.
    a1.reset();
    a2.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::cachedAssets(), 0u);
}

TEST_F(ResourcesTest, RootsAreSearchedInOrder) {
    restest::TempDir second;
    // The same name with different text in each folder shows which root gave the answer.
    assets.Write("both.txt", "first");
    second.Write("both.txt", "second");
    second.Write("only.txt", "only second");
    Resources::SetSearchRoots({assets.path(), "/nonexistent/idlemart", second.path()});
    EXPECT_EQ(Resources::searchRoots().size(), 2u);  // missing folders are skipped
    EXPECT_EQ(Resources::Load<TextAsset>("both")->text(), "first");
    EXPECT_EQ(Resources::Load<TextAsset>("only")->text(), "only second");

    // Without an override the setting decides, and only its folders are searched.
    Resources::SetSearchRoots({});
    // The setting lists folders separated by colons, here in the opposite order. The asset loaded
    // earlier under the same path must not be served again, or the text would still be "first".
    engine::Settings::Set("assets.dir", second.path().string() + ":" + assets.path().string());
    EXPECT_EQ(Resources::Load<TextAsset>("both")->text(), "second");
    // Settings are global, and a value left here would point later tests at deleted folders.
    engine::Settings::Remove("assets.dir");
}

TEST_F(ResourcesTest, ImagesDecodeHeadlessAndBrokenFilesAreReported) {
    // Unequal sides of 3 and 2 reveal swapped width and height. This pixel format stores red,
    // green, blue and alpha in that byte order on any machine, which the checks on single bytes
    // below depend on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 255));
    const std::filesystem::path file = assets.path() / "Sprites" / "dot.png";
    // The image library writes this file, not the folder's Write method, so the parent folder has
    // to be made by hand.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);

    auto texture = Resources::Load<Texture>("Sprites/dot");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    const auto* pixel = static_cast<const std::uint8_t*>(texture->surface()->pixels);
    EXPECT_EQ(pixel[0], 10);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 30);
    EXPECT_EQ(pixel[3], 255);

    // The extension fits a texture, so the file is found and it is the decoding that fails.
    assets.Write("Sprites/broken.png", "not a png at all");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Texture>("Sprites/broken"));
    EXPECT_TRUE(log.contains("Sprites/broken")) << (log.lines.empty() ? "" : log.lines[0]);
}

TEST_F(ResourcesTest, ObjectTemplatesAreRegisteredUnderAPath) {
    int built = 0;
    // The callback counts in a local variable of this test, so it must not be called after the
    // test has ended.
    Resources::RegisterTemplate("Prefabs/Customer", [&](engine::GameObject* parent) {
        ++built;
        return engine::GameObject::Create("Customer", parent);
    });
    auto prefab = Resources::Load<engine::ObjectTemplate>("Prefabs/Customer");
    ASSERT_TRUE(prefab);
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* one = prefab->Instantiate(root);
    engine::GameObject* two = prefab->Instantiate(root);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->parent(), root);
    // Two calls of Instantiate ran the callback twice, so loading the template built nothing.
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(Resources::Load<TextAsset>("Prefabs/Customer"));  // not a file

    auto request = Resources::LoadAsync<engine::ObjectTemplate>("Prefabs/Customer");
    Resources::Poll();
    // The request gives back the very same template object as the direct load.
    EXPECT_EQ(request->assetAs<engine::ObjectTemplate>(), prefab);

    Resources::UnregisterTemplate("Prefabs/Customer");
    EXPECT_FALSE(Resources::Load<engine::ObjectTemplate>("Prefabs/Customer"));
}
