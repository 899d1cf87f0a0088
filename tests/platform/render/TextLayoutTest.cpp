// One measurer for layout and drawing: the real font's line breaks, and the text cache that
// draws them.

#include <SDL_ttf.h>

#include "platform/app/Settings.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/RenderTestSupport.h"

using engine::TextLayout;
using engine::TextLine;
namespace ui = engine::ui;

namespace {

TTF_Font* Font20() {
    return engine::FontLibrary::Get().Open(nullptr, 20);
}

// Turns the start and length spans of BreakLines into strings. On the way it checks that each
// line's reported width equals the width of that piece measured alone, so every case below tests
// the widths too.
std::vector<std::string> Lines(std::string_view text, float wrap) {
    std::vector<TextLine> lines;
    TextLayout::BreakLines(Font20(), text, wrap, lines);
    std::vector<std::string> out;
    for (const TextLine& l : lines) {
        out.emplace_back(text.substr(l.start, l.length));
        EXPECT_EQ(l.width, TextLayout::Width(Font20(), out.back())) << out.back();
    }
    return out;
}

}  // namespace

TEST(TextLayout, BreaksAtSpacesNewlinesAndInsideOverlongWords) {
    ASSERT_NE(Font20(), nullptr);
    // The wrap widths are measured rather than written as pixel counts, so the cases hold whatever
    // the font's metrics are.
    const float nine = static_cast<float>(TextLayout::Width(Font20(), "aaaa aaaa"));
    const float three = static_cast<float>(TextLayout::Width(Font20(), "abc"));
    const float hangul = static_cast<float>(TextLayout::Width(Font20(), "골드 만"));
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    };
    // A wrap of 0 turns wrapping off, yet newlines still break and an empty line between two of
    // them is kept. The space at a wrap belongs to neither line. A text exactly as wide as the
    // limit fits: at nine two words share a line, and one pixel less puts each word on its own.
    const Case cases[] = {
        {"aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},
        {"aaaa aaaa aaaa", nine, {"aaaa aaaa", "aaaa"}},
        {"aaaa aaaa aaaa", nine - 1, {"aaaa", "aaaa", "aaaa"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"a b\nc", nine, {"a b", "c"}},
        {"골드 만 억 조", hangul, {"골드 만", "억 조"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text, c.wrap), c.lines) << c.text << " / " << c.wrap;

    // An overlong word is cut between whole characters, each piece fitting, nothing lost.
    for (const char* word : {"abcdefghij", "가나다라마바사"}) {
        // The limit is the width of "abc", so neither word fits on one line and there is no space
        // to break at.
        const auto pieces = Lines(word, three);
        EXPECT_GT(pieces.size(), 1u) << word;
        std::string joined;
        for (const auto& p : pieces) {
            EXPECT_LE(TextLayout::Width(Font20(), p), three) << word << ": " << p;
            joined += p;
        }
        EXPECT_EQ(joined, word);
    }
}

class MeasurerTest : public RenderTest {};

// Layout's size of a label is what the drawing shows: same lines, same line height.
TEST_F(MeasurerTest, LayoutAndDrawingAgree) {
    struct Case {
        const char* text;
        float width;  // the label's rectangle
        int fontSize;
    };
    // In turn: a text that fits, one that wraps at spaces, one with colour tags, which layout and
    // cache both receive unstripped, and one long word that has to be cut.
    const Case cases[] = {
        {"12억 3456만", 1000, 60},
        {"가게를 넓히면 손님이 더 많이 찾아옵니다. 직원을 고용해 보세요!", 500, 48},
        {"<color=#ff0000>빨간</color> 글씨", 1000, 40},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 300, 40},
    };
    ui::Canvas* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        ui::Text* label = MakeRect("Label", &canvas->gameObject(), {0, 0, c.width, 1900})
                              ->AddComponent<ui::Text>();
        label->set_text(c.text);
        label->set_fontSize(c.fontSize);
        const float height = label->preferredHeight();
        const float width = label->preferredWidth();
        TTF_Font* font = engine::FontLibrary::Get().Open(nullptr, c.fontSize);
        const float lineHeight = TextLayout::LineHeight(font, 1);
        // The label reports only a height, so the line count is recovered from it: a height of
        // three line heights gives 3. Rounding absorbs float error.
        const int lines = static_cast<int>(std::lround(height / lineHeight));

        engine::TextKey key;
        key.face = engine::FontLibrary::Get().FaceId(nullptr);
        key.pixelSize = c.fontSize;
        // Layout size and pixel size are equal here, as the 1080 x 1920 target shows the canvas at
        // scale 1.
        key.layoutSize = c.fontSize;
        key.wrapWidth = static_cast<int>(c.width);
        key.text = c.text;
        const engine::TextImage* image = drawer->textCache().Get(key);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->lineCount, lines) << c.text;
        // One pixel of slack covers rounding between layout's floats and the image's size.
        EXPECT_NEAR(image->height, height, 1) << c.text;
        EXPECT_LE(image->width, c.width + 1) << c.text;
        // Unwrapped, the preferred width is the widest line drawn on one line.
        key.wrapWidth = 0;
        EXPECT_NEAR(drawer->textCache().Get(key)->width, width, 1) << c.text;
        // Removed at once so that the next case starts with an empty canvas.
        engine::DestroyImmediate(&label->gameObject());
    }
}

TEST_F(MeasurerTest, TheFontMeasuresNotTheEstimate) {
    // Both texts have eight characters, and the estimate gives them the same width. Only real
    // glyph widths make the W's more than twice as wide as the i's, so the first check fails if
    // the estimate is still in use.
    ui::TextMeasureRequest narrow, wide;
    narrow.text = "iiiiiiii";
    wide.text = "WWWWWWWW";
    narrow.fontSize = wide.fontSize = 40;
    EXPECT_LT(ui::Text::Measure(narrow).x * 2, ui::Text::Measure(wide).x);
    EXPECT_EQ(ui::Text::EstimateSize(narrow).x, ui::Text::EstimateSize(wide).x);
}

class TextCacheTest : public RenderTest {
protected:
    // The layout size stays at 40 whatever the pixel size, so two keys for one text can differ in
    // pixel size alone.
    engine::TextKey Key(const char* text, int pixelSize = 40) {
        engine::TextKey key;
        key.face = engine::FontLibrary::Get().FaceId(nullptr);
        key.pixelSize = pixelSize;
        key.layoutSize = 40;
        key.text = text;
        return key;
    }
};

TEST_F(TextCacheTest, ColourIsModulationAndAScaleChangeRasterisesAgain) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    ui::Text* label =
        MakeRect("Gold", &canvas->gameObject(), {0, 1000, 1000, 200})->AddComponent<ui::Text>();
    label->set_text("1234만");
    label->set_fontSize(80);
    Draw();
    // The first Draw has filled the cache, so these counts are the baseline that the recoloured
    // Draw must leave unchanged.
    const auto misses = drawer->textCache().misses();
    const auto textures = drawer->texturesCreated();
    label->set_color({1, 0.5f, 0, 0.5f});
    Draw();
    EXPECT_EQ(drawer->textCache().misses(), misses) << "a new colour made a new texture";
    EXPECT_EQ(drawer->texturesCreated(), textures);

    // The window's scale changes: the label is rasterised again at its new pixel size.
    engine::TextKey key;
    key.face = engine::FontLibrary::Get().FaceId(nullptr);
    key.layoutSize = 80;
    key.wrapWidth = 1000;
    key.text = "1234만";
    key.pixelSize = 80;
    // Copied as a number because Target below destroys this renderer along with its cache, and a
    // kept TextImage pointer would dangle.
    const int fullHeight = drawer->textCache().Get(key)->height;
    // Half the canvas size gives scale 0.5, so a label of size 80 is drawn at 40 pixels, while its
    // layout size of 80 and wrap width of 1000 stay in canvas units. The cache is new as well, so
    // its miss count starts from 0.
    Target(540, 960);
    Draw();
    EXPECT_EQ(drawer->textCache().misses(), 1u) << "one new rasterisation";
    key.pixelSize = 40;
    // A lookup with the expected key is a hit only if the Draw stored its image under that very
    // key, so this checks every field of it.
    const auto hits = drawer->textCache().hits();
    const engine::TextImage* half = drawer->textCache().Get(key);
    EXPECT_EQ(drawer->textCache().hits(), hits + 1) << "it was drawn at 40 pixels";
    EXPECT_NEAR(half->height, fullHeight / 2.0, 2);
}

TEST_F(TextCacheTest, KeepsItsByteCapDroppingTheLeastRecentlyUsed) {
    engine::TextCache probe(software.get());
    const engine::TextImage* one = probe.Get(Key("가나다라마바사"));
    ASSERT_NE(one, nullptr);
    // The cost of one entry is measured, as it depends on the font. If it were 100 bytes, the cap
    // below would be 250: two texts take 200, and a third makes 300 and forces one out. All the
    // texts have seven syllables, so their sizes are close.
    const std::size_t entryBytes = probe.bytes();
    // Room for about two such texts.
    engine::TextCache cache(software.get(), entryBytes * 2 + entryBytes / 2);
    cache.Get(Key("가나다라마바사"));
    cache.Get(Key("아자차카타파하"));
    cache.Get(Key("가나다라마바사"));  // used again: now the newest
    EXPECT_EQ(cache.misses(), 2u);
    cache.Get(Key("하파타카차자아"));  // over the cap: the least recently used goes
    EXPECT_LE(cache.bytes(), cache.capacityBytes());
    EXPECT_EQ(cache.entries(), 2u);
    // The kept text is looked up first because that is a hit and changes no entries. Looking up
    // the dropped text rasterises it again, which can push out another.
    const auto misses = cache.misses();
    cache.Get(Key("가나다라마바사"));
    EXPECT_EQ(cache.misses(), misses) << "the recently used text was dropped";
    cache.Get(Key("아자차카타파하"));
    EXPECT_EQ(cache.misses(), misses + 1) << "the least recently used text stayed";
    // The same text at another size is another entry.
    cache.Get(Key("가나다라마바사", 20));
    EXPECT_EQ(cache.misses(), misses + 2);
}

// A font that cannot be opened leaves layout on the estimate and draws no text, with one
// clear error naming the setting.
TEST_F(MeasurerTest, AMissingFontFallsBackToTheEstimate) {
    LogCapture log;
    engine::Settings::Set("render.font", "/nonexistent/font.ttf");
    // The library is reset after each change of the setting, here and at the end, so that the font
    // is looked up again and not taken from what is already open.
    engine::FontLibrary::Get().Reset();
    ui::TextMeasureRequest r;
    r.text = "골드 1234";
    r.fontSize = 30;
    EXPECT_EQ(ui::Text::Measure(r), ui::Text::EstimateSize(r));
    EXPECT_TRUE(log.contains("render.font"));
    ui::Canvas* canvas = MakeCanvas("Canvas");
    MakeRect("Label", &canvas->gameObject(), {0, 0, 500, 100})
        ->AddComponent<ui::Text>()
        ->set_text("x");
    Draw();
    // The failed font leaves no entry behind, not even an empty image for the label.
    EXPECT_EQ(drawer->textCache().entries(), 0u);
    // Settings and the font library are shared by the whole process; without this the tests that
    // follow would run on the missing font.
    engine::Settings::Remove("render.font");
    engine::FontLibrary::Get().Reset();
    EXPECT_NE(ui::Text::Measure(r), ui::Text::EstimateSize(r)) << "the default font is back";
}

// Resizing the window passes through many sizes; the faces in use stay open.
TEST(FontLibrary, KeepsTheFacesInUseWhileManySizesComeAndGo) {
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    const int face = fonts.FaceId(nullptr);
    ASSERT_GE(face, 0);
    // The pointer is kept through 185 further sizes, 15 to 199. Asking for size 14 in each round
    // marks it as in use and must give back the same pointer, not a reopened font.
    TTF_Font* layout = fonts.Open(face, 14);
    const int height = TTF_FontHeight(layout);
    for (int size = 15; size < 200; ++size) {
        // As the text cache does: the layout size, then the shown size.
        ASSERT_EQ(fonts.Open(face, 14), layout);
        TTF_Font* shown = fonts.Open(face, size);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(TTF_FontHeight(layout), height);  // still open (ASan: not freed)
    }
}
