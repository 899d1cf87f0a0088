// The game screen's pictures: the shop's background, a counter at each worker's place, the
// jar icons on their buttons and the mart's decorations show the generator's pictures
// untinted; without the pictures each keeps a plain coloured placeholder and one warning is
// logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/floor/zuArt.h"
#include "framework/runtime/Debug.h"
#include "platform/pool/Pools.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTestSupport.h"
#include "scenes/SceneLayouts.h"
#include "ui/panels/zuFloatingTextTemplate.h"
#include "ui/panels/zuUiBottomPanel.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiGame.h"

namespace {

namespace fs = std::filesystem;

// The generator's list of picture names, one to a line. It also tells whether the generator has
// run; without it these tests are skipped.
const fs::path kArtList = fs::path(IDLEMART_BINARY_DIR) / "tools" / "artgen-pictures.txt";
// Two asset roots: the generated pictures lie in the build tree, the game's data in the source
// tree. Using the second alone gives a game without pictures.
const fs::path kBuildAssets = fs::path(IDLEMART_BINARY_DIR) / "assets";
const fs::path kSourceAssets = fs::path(IDLEMART_SOURCE_DIR) / "assets";

struct Shown {
    std::string what;
    // Null when the object or its image is missing. The tests decide whether that is an error, as
    // the background may be absent.
    engine::ui::Image* image;
    std::string picture;
};

class ScreenArtTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Skipping leaves SetUp here and the test body does not run, but TearDown still does, so
        // it must cope with roots that were never set.
        if (!fs::exists(kArtList)) GTEST_SKIP() << "the art generator has not run";
        engine::Resources::SetSearchRoots({kBuildAssets, kSourceAssets});
        // zuArt keeps what it has found or missed. Resetting it after the roots are set makes it
        // look again in these folders.
        zuArt::Reset();
    }
    void TearDown() override {
        // Pooled objects may still show pictures, so they go first, then the art that was handed
        // out, and last the search roots.
        engine::Pools::Clear();
        zuArt::Reset();
        engine::Resources::Reset();
        UiTest::TearDown();
    }

    static engine::ui::Image* ImageAt(engine::GameObject* root, std::string_view path) {
        // Accepts a missing root, a missing child and a child without an image, and gives null for
        // each.
        engine::GameObject* object = root ? root->FindChild(path) : nullptr;
        return object ? object->GetComponent<engine::ui::Image>() : nullptr;
    }

    // Every picture of the screen with the image that should show it.
    std::vector<Shown> Pictures(const SceneLayouts::Game& scene) const {
        const zuGameScreenLayout::Screen& screen = scene.screen;
        engine::GameObject* bottom = &screen.bottom->gameObject();
        std::vector<Shown> out = {
            {"background", ImageAt(&screen.game->gameObject(), "imgBackground"),
             "Sprites/shop_background"},
            {"purple jar", ImageAt(bottom, "btnPurpleJar/imgIcon"), "Sprites/jar_purple"},
            {"gold jar", ImageAt(bottom, "btnGoldJar/imgIcon"), "Sprites/jar_gold"},
        };
        // One counter for each worker's place, numbered as the places are; all share the same
        // picture.
        for (std::size_t i = 0; i < screen.workerSlots.size(); ++i)
            out.push_back({"counter " + std::to_string(i),
                           ImageAt(screen.floor, "Counter" + std::to_string(i)),
                           "Sprites/counter"});
        // Object k belongs to name k, and the name is also the picture's path below Sprites. The
        // names starting with "Deco/" are later measured against the floor.
        for (zuMartStatusItem& item : scene.game->currentMart()->status()._items) {
            for (std::size_t k = 0; k < item.pnObjects.size(); ++k) {
                engine::GameObject* object = item.pnObjects[k].get();
                out.push_back({item.pnObjectNames[k],
                               object ? object->GetComponent<engine::ui::Image>() : nullptr,
                               "Sprites/" + item.pnObjectNames[k]});
            }
        }
        return out;
    }
};

TEST_F(ScreenArtTest, TheShopItsCountersJarsAndDecorationsShowTheGeneratedPictures) {
    std::set<std::string> generated;
    std::ifstream in(kArtList);
    for (std::string line; std::getline(in, line);)
        generated.insert(line);

    const SceneLayouts::Game scene = SceneLayouts::BuildGame(zuGameData::Current(), {});
    const std::vector<Shown> pictures = Pictures(scene);
    // Three entries are fixed, so this also demands counters or decorations; with few or none
    // found the loop would pass without checking them.
    ASSERT_GT(pictures.size(), 5u);
    for (const Shown& s : pictures) {
        SCOPED_TRACE(s.what);
        // The name must be in the generator's list, so a picture that merely lies in the source
        // assets does not count.
        EXPECT_TRUE(generated.count(s.picture)) << s.picture;
        ASSERT_NE(s.image, nullptr);
        ASSERT_NE(s.image->sprite(), nullptr);
        EXPECT_EQ(s.image->sprite()->name(), s.picture);
        EXPECT_EQ(s.image->color(), engine::Color::white()) << "not tinted";
        // A picture that took taps would swallow those meant for the control it covers or
        // decorates.
        EXPECT_FALSE(s.image->raycastTarget) << "taps reach the act control or the button";
        // Inside the screen, where it can be seen (decorations: on the floor).
        const engine::Rect at = s.image->gameObject().rectTransform()->worldRect();
        // Decorations must lie on the floor; everything else only has to be on the 1080 by 1920
        // screen.
        const engine::Rect area = s.what.starts_with("Deco/")
                                      ? scene.screen.floor->rectTransform()->worldRect()
                                      : engine::Rect{0, 0, 1080, 1920};
        EXPECT_GE(at.x, area.x);
        EXPECT_GE(at.y, area.y);
        EXPECT_LE(at.x + at.width, area.x + area.width);
        EXPECT_LE(at.y + at.height, area.y + area.height);
    }
    // The jar buttons are tinted nine-sliced buttons; the act control lets the floor show.
    for (const char* jar : {"btnPurpleJar", "btnGoldJar"}) {
        SCOPED_TRACE(jar);
        engine::ui::Image* button = ImageAt(&scene.screen.bottom->gameObject(), jar);
        ASSERT_NE(button->sprite(), nullptr);
        EXPECT_EQ(button->sprite()->name(), "Sprites/ui_button");
        EXPECT_EQ(button->type, engine::ui::Image::Type::Sliced);
        EXPECT_NE(button->color(), engine::Color::white());
    }
    auto* act = scene.screen.act->gameObject().GetComponent<engine::ui::Image>();
    // Fully transparent so that the background shows through, yet still a target for taps: the
    // player taps the floor through it.
    EXPECT_EQ(act->color().a, 0);
    EXPECT_TRUE(act->raycastTarget);
}

TEST_F(ScreenArtTest, WithoutThePicturesEveryPlaceKeepsAPlainPlaceholderAndOneWarning) {
    const fs::path empty = fs::temp_directory_path() / "idlemart-no-screen-art";
    fs::create_directories(empty);
    engine::Resources::SetSearchRoots({empty, kSourceAssets});  // the data, no pictures
    // SetUp already reset it for the real folders; after the change of roots it has to forget them
    // again, or pictures found earlier could still be shown.
    zuArt::Reset();
    const bool showLog = CUtility::Debug::showLog();
    // Logging is switched on before the scene is built, because the warning appears during the
    // build. The former setting is restored straight after it.
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    const SceneLayouts::Game scene = SceneLayouts::BuildGame(zuGameData::Current(), {});
    CUtility::Debug::SetShowLog(showLog);

    for (const Shown& s : Pictures(scene)) {
        SCOPED_TRACE(s.what);
        if (s.what == "background") {
            // The background gets no image at all, unlike the others, which keep a coloured box.
            // The act control, transparent with pictures, becomes opaque and serves as the floor.
            EXPECT_EQ(s.image, nullptr) << "no picture: the act control's colour is the floor";
            continue;
        }
        ASSERT_NE(s.image, nullptr);
        EXPECT_EQ(s.image->sprite(), nullptr);
        EXPECT_GT(s.image->color().a, 0) << "a visible box";
        EXPECT_NE(s.image->color(), engine::Color::white());
    }
    auto* act = scene.screen.act->gameObject().GetComponent<engine::ui::Image>();
    EXPECT_EQ(act->color().a, 1);
    int warnings = 0;
    // Adds 1 for each line that mentions zuArt. Several pictures are missing, yet only one line
    // may do so.
    for (const std::string& line : log.lines)
        warnings += line.find("zuArt") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    fs::remove_all(empty);
}

// The burst behind a floating text shows for the critical sales only, also on a pooled text
// that showed a critical sale before; without its picture there is none.
TEST_F(ScreenArtTest, TheBurstShowsBehindCriticalTextsOnly) {
    const SceneLayouts::Game scene = SceneLayouts::BuildGame(zuGameData::Current(), {});
    // Alternates critical and ordinary texts, so that an ordinary one follows a critical one and
    // may get its pooled object, with the burst still switched on.
    const std::vector<AnimationType> sales = {AnimationType::Scale, AnimationType::Riseup,
                                              AnimationType::Scale, AnimationType::Riseup};
    for (std::size_t i = 0; i < sales.size(); ++i) {
        SCOPED_TRACE(i);
        const bool critical = sales[i] == AnimationType::Scale;
        zuUiTextDisplay* text =
            scene.screen.display->DisplayText("+100", critical ? 1 : 0, {0, 0, 0}, sales[i]);
        ASSERT_NE(text, nullptr);
        engine::GameObject* burst = text->gameObject().FindChild("imgBurst");
        ASSERT_NE(burst, nullptr);
        // The burst object exists in both cases and is only switched on or off.
        EXPECT_EQ(burst->activeSelf(), critical);
        EXPECT_EQ(burst->GetComponent<engine::ui::Image>()->sprite()->name(),
                  "Sprites/fx_crit_burst");
        engine::Engine::RunFrames(120);  // faded out and back in the pool
    }

    engine::Resources::SetSearchRoots({kSourceAssets});
    zuArt::Reset();
    // A fresh template is needed: whether it has a burst is settled when it is made, and the
    // scene's own was made with the picture at hand.
    const auto plain = zuFloatingTextTemplate::Make(zuGameData::Current().floatingText);
    engine::GameObject* text = engine::Pools::Spawn(plain, {}, {}, scene.screen.floor);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->FindChild("imgBurst"), nullptr);
    // The critical animation must also run when there is no burst to switch on.
    text->GetComponent<zuUiTextDisplay>()->Animate(AnimationType::Scale, nullptr);
}

// Each worker stands with its feet on its place's foot, behind its counter: the counter hides
// the lower body and leaves the upper one, and neighbouring counters do not overlap.
TEST_F(ScreenArtTest, WorkersStandBehindTheirOwnCounters) {
    const SceneLayouts::Game scene = SceneLayouts::BuildGame(zuGameData::Current(), {});
    const auto& slots = scene.screen.workerSlots;
    // At least two places, or there would be no neighbours to compare.
    ASSERT_GT(slots.size(), 1u);
    // Far to the left, so that the first counter passes the comparison with its neighbour.
    float lastRight = -1e9f;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::SpriteRenderer* figure =
            slots[i]->GetComponentInChildren<engine::SpriteRenderer>(true);
        ASSERT_NE(figure, nullptr);
        // In a canvas a sprite draws as an image of its pixels: its rectangle's size here.
        const engine::Rect body = figure->gameObject().rectTransform()->worldRect();
        EXPECT_EQ(figure->sprite->rect().width, body.width);
        EXPECT_EQ(figure->sprite->rect().height, body.height);
        const engine::Rect counter = scene.screen.floor->FindChild("Counter" + std::to_string(i))
                                         ->rectTransform()
                                         ->worldRect();
        EXPECT_FLOAT_EQ(body.y, slots[i]->rectTransform()->worldRect().y) << "feet on the foot";
        // Worker and counter share the same middle line.
        EXPECT_FLOAT_EQ(body.x + body.width / 2, counter.x + counter.width / 2);
        // y grows upwards, so body.y is the feet. The counter starts below them and ends between a
        // quarter and three quarters of the figure's height: for feet at 100 and a height of 200,
        // its top must lie between 150 and 250.
        EXPECT_LT(counter.y, body.y);
        EXPECT_GT(counter.y + counter.height, body.y + body.height / 4);
        EXPECT_LT(counter.y + counter.height, body.y + body.height * 3 / 4);
        // Relies on the places being ordered from left to right: each counter must begin beyond
        // the right edge of the one before.
        EXPECT_GT(counter.x, lastRight);
        lastRight = counter.x + counter.width;
    }
}

}  // namespace
