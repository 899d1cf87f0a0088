// What the renderer draws, read back from the software renderer's pixels.

#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/render/FontLibrary.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// Turns UTF-8 bytes into code points. It expects well-formed text and does not validate the bytes.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // The mask keeps the lead byte's payload bits. For EA B0 80 the length is 3, EA & 0F gives
        // A, and adding six bits from each following byte gives 2B0, then AC00.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        // The bound stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < length && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += length;
    }
    return out;
}

// The bounding box of pixels brighter than the background (black) in a surface area.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};

}  // namespace

TEST(FontCoverage, EveryCharacterOfTheLanguageFilesHasAGlyph) {
    TTF_Font* font = engine::FontLibrary::Get().Open(nullptr, 24);
    ASSERT_NE(font, nullptr) << "the default font does not open";
    for (const char* file : {"ko.txt", "en.txt"}) {
        // Binary mode keeps the bytes as stored, with no line-end translation before decoding.
        std::ifstream in(std::string(IDLEMART_SOURCE_DIR) + "/assets/Text/" + file,
                         std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::set<char32_t> missing;
        std::size_t checked = 0;
        for (char32_t cp : DecodeUtf8(text)) {
            if (cp < 0x20) continue;  // line ends, tabs
            ++checked;
            if (!TTF_GlyphIsProvided32(font, cp)) missing.insert(cp);
        }
        // A file that is empty or nearly so would have no missing glyphs either, so a minimum
        // number of checked characters is required.
        EXPECT_GT(checked, 1000u) << file;
        std::string list;
        for (char32_t cp : missing)
            list += " U+" + std::to_string(static_cast<unsigned>(cp));
        EXPECT_TRUE(missing.empty()) << file << " has characters the font lacks:" << list;
    }
}

// A label's digits and a Korean unit word come out pixel for pixel as the font draws the
// same text at the size shown, at any window scale (no shrunk canvas, no nearest scaling).
TEST_F(RenderTest, ALabelIsDrawnAsTheFontDrawsItAtTheShownSize) {
    struct Case {
        int width, height;  // the output; the canvas is 1080 x 1920
        const char* text;
    };
    const Case cases[] = {
        {1080, 1920, "1234만 5678"},
        {540, 960, "12억 3456만"},
        {454, 807, "987조 6543억"},  // 0.42: where a shrunk canvas broke Hangul strokes
    };
    for (const Case& c : cases) {
        Target(c.width, c.height);
        ui::Canvas* canvas = MakeCanvas("Canvas");
        ui::Text* label = MakeRect("Gold", &canvas->gameObject(), {100, 1500, 900, 200})
                              ->AddComponent<ui::Text>();
        label->set_text(c.text);
        label->set_fontSize(72);
        // Lets the text run past the rectangle's width instead of wrapping, so it stays one line
        // like the directly rendered reference.
        label->horizontalOverflow = ui::Text::HorizontalWrap::Overflow;
        Draw();

        const float scale = drawer->letterbox().scale;
        // The reference must be opened at the size in output pixels: 72 at full scale, 36 at 0.5,
        // and 30 at about 0.42, where 30.3 is rounded.
        const int pixelSize = static_cast<int>(std::lround(72 * scale));
        TTF_Font* font = engine::FontLibrary::Get().Open(nullptr, pixelSize);
        ASSERT_NE(font, nullptr);
        SurfacePtr direct(TTF_RenderUTF8_Blended(font, c.text, {255, 255, 255, 255}));
        ASSERT_TRUE(direct);
        // A fixed RGBA byte order puts alpha in the fourth byte of each pixel, which the
        // comparison below relies on.
        SurfacePtr expected(SDL_ConvertSurfaceFormat(direct.get(), SDL_PIXELFORMAT_RGBA32, 0));

        // Where the label's upper left corner is in the output.
        const Vector2 corner = drawer->letterbox().ToWindow({100, 1700});
        const int ox = static_cast<int>(std::round(corner.x));
        const int oy = static_cast<int>(std::round(corner.y));
        int worst = 0, inked = 0;
        for (int y = 0; y < expected->h; ++y) {
            for (int x = 0; x < expected->w; ++x) {
                const auto* p =
                    static_cast<const Uint8*>(expected->pixels) + y * expected->pitch + x * 4;
                const int alpha = p[3];  // white on black: the drawn grey is the alpha
                const Rgba got = Pixel(ox + x, oy + y);
                worst = std::max(worst, std::abs(got.r - alpha));
                // Counts clearly covered pixels, so a blank reference against a blank output
                // cannot pass.
                if (alpha > 128) ++inked;
            }
        }
        EXPECT_GT(inked, 100) << c.text;
        EXPECT_LE(worst, 2) << c.text << " at " << c.width << "x" << c.height;
        // The canvas is removed at once so that this label is not drawn into the next case's
        // picture.
        engine::DestroyImmediate(&canvas->gameObject());
    }
}

TEST_F(RenderTest, ButtonsShowDisabledPressedAndHoverStates) {
    MakeCamera({0.1f, 0.1f, 0.1f, 1});
    ui::Canvas* canvas = MakeCanvas("Canvas");
    MakeButton("Normal", &canvas->gameObject(), {40, 100, 200, 120});
    ui::Button* disabled = MakeButton("Disabled", &canvas->gameObject(), {300, 100, 200, 120});
    MakeButton("Pressed", &canvas->gameObject(), {560, 100, 200, 120});
    ui::Button* hovered = MakeButton("Hovered", &canvas->gameObject(), {820, 100, 200, 120});
    disabled->set_interactable(false);
    Push(engine::InputEvent::PointerDown({600, 120}));  // off the label, on the image
    Frame();
    // Hover is set on the drawer directly while the pointer holds another button, so one picture
    // shows both states.
    drawer->set_hovered(&hovered->gameObject());
    Draw();
    // Low in each button, below its label.
    const Rgba n = PixelAt({60, 110}), d = PixelAt({320, 110}), p = PixelAt({580, 110}),
               h = PixelAt({840, 110});
    EXPECT_EQ(n, (Rgba{255, 255, 255, 255}));
    EXPECT_GT(n.distance(d), 150) << "disabled looks like enabled";
    EXPECT_GT(n.distance(p), 60) << "pressed looks like normal";
    EXPECT_GT(n.distance(h), 30) << "hover looks like normal";
    // Differing from the normal look is not enough: disabled, pressed and hovered are also
    // compared with each other here, apart from disabled against hovered.
    EXPECT_GT(d.distance(p), 30);
    EXPECT_GT(p.distance(h), 30);
}

TEST_F(RenderTest, AScrollViewDrawsItsRowsInsideItsClipAndNothingOutside) {
    MakeCamera({0, 0, 0, 1});
    ui::Canvas* canvas = MakeCanvas("Canvas");
    const Rect viewport{200, 600, 600, 500};
    engine::GameObject* view = MakeRect("Scroll", &canvas->gameObject(), viewport);
    view->AddComponent<ui::RectMask2D>();
    // The content reaches from -900 to 500 within the view, so its top meets the view's top. Rows
    // 9 to 13 are in sight and the nine below them must be clipped.
    engine::GameObject* content = MakeRect("Content", view, {0, -900, 600, 1400});
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->set_content(content->rectTransform());
    for (int i = 0; i < 14; ++i) {
        ui::Image* row =
            MakeImage("Row" + std::to_string(i), content, {-100, i * 100.0f + 10, 800, 80});
        row->set_color({1, 0, 0, 1});
        ui::Text* label =
            MakeRect("Label", &row->gameObject(), {0, 0, 800, 80})->AddComponent<ui::Text>();
        label->set_text("행 " + std::to_string(i) + " 번째 물건");
        label->set_fontSize(60);
        label->set_color({0, 1, 0, 1});
    }
    Draw();
    const engine::Letterbox& box = drawer->letterbox();
    // Window y grows downward, so the upper left corner comes from the viewport's top edge, y +
    // height, and the lower right from its bottom.
    const Vector2 tl = box.ToWindow({viewport.x, viewport.y + viewport.height});
    const Vector2 br = box.ToWindow({viewport.x + viewport.width, viewport.y});
    int inside = 0, outside = 0, textInside = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const Rgba c = Pixel(x, y);
            const bool drawn = c.r > 0 || c.g > 0;
            const bool in = x >= tl.x && x < br.x && y >= tl.y && y < br.y;
            if (drawn && in) ++inside;
            // Rows are pure red and labels pure green, so a strong green channel identifies text.
            if (drawn && in && c.g > 128) ++textInside;
            if (drawn && !in) ++outside;
        }
    }
    // At one pixel per point the viewport has 600 x 500 = 300000 pixels and rows fill 80% of it,
    // about 240000; the limit leaves room for rounding and text edges.
    EXPECT_GT(inside, 200000);  // rows cover 80 of every 100 rows of pixels
    EXPECT_GT(textInside, 1000) << "row labels are drawn";
    EXPECT_EQ(outside, 0) << "rows or labels leak out of the clip";
}

// Sprites: the camera's orthographic size sets their scale, sorting order their stacking,
// mirroring swaps their sides; images: fill and group opacity; canvases: sorting order and
// scale factor.
TEST_F(RenderTest, SpritesAndCanvasesDrawAsTheirStateSays) {
    MakeCamera({0, 0, 0, 1}, 5);  // 10 world units over 1920 pixels: 192 per unit
    auto texture = MakeTexture(100, 100, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    ASSERT_TRUE(texture);
    auto sprite = engine::Sprite::Create("rb", texture, {0, 0, 100, 100});  // 1 x 1 unit
    // Four pixels at 4 pixels per unit also make a sprite one unit wide.
    auto white = engine::Sprite::Create("w", MakeTexture(4, 4, {{255, 255, 255, 255}}),
                                        {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    auto place = [&](const char* name, Vector2 at, int order, bool flip) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().setPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        r->flipX = flip;
        return r;
    };
    place("Plain", {-1.5f, 3}, 0, false);
    place("Mirrored", {1.5f, 3}, 0, true);
    // This square covers x 444 to 636 on the canvas, and the one placed over it covers 492 to 684.
    // The probe at 460 therefore sees only the lower one, and the probe at 538 the red left half
    // of the upper one.
    engine::SpriteRenderer* under = place("Under", {0, 0}, 1, false);
    under->sprite = white;
    under->color = {0, 1, 0, 1};
    place("Over", {0.25f, 0}, 2, false);

    ui::Canvas* back = MakeCanvas("Back", 5);
    ui::Canvas* front = MakeCanvas("Front", 1);
    front->sortingOrder = 10;  // made first, drawn last
    // The two images share x 200 to 300, so a probe at 250 tests the canvas order and one at 150
    // sees only the back canvas.
    MakeImage("BackImage", &back->gameObject(), {100, 100, 200, 200})->set_color({1, 1, 0, 1});
    MakeImage("FrontImage", &front->gameObject(), {200, 100, 200, 200})->set_color({0, 1, 1, 1});
    ui::Image* bar = MakeImage("Bar", &back->gameObject(), {500, 100, 400, 100});
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    // A quarter of the 400 wide bar ends at x 600, between the probes at 540 and 700.
    bar->set_fillAmount(0.25f);
    ui::Image* dial = MakeImage("Dial", &back->gameObject(), {500, 300, 200, 200});
    dial->type = ui::Image::Type::Filled;
    dial->fillMethod = ui::Image::FillMethod::Radial360;
    dial->fillOrigin = 2;  // from the top, clockwise: the first quarter is the upper right
    // The dial's centre is (600, 400), and three probes lie 50 points from it along both axes, one
    // in each of three quarters.
    dial->set_fillAmount(0.25f);
    engine::GameObject* faded = MakeRect("Faded", &back->gameObject(), {800, 300, 200, 200});
    // White at half opacity over the black background gives a grey of about 128.
    faded->AddComponent<ui::CanvasGroup>()->set_alpha(0.5f);
    MakeImage("FadedImage", faded, {0, 0, 200, 200});
    // The rectangle has no size, so it only gives a position: the sprite spans x 250 to 350 around
    // it, and the probe at 355 must be empty.
    engine::GameObject* onCanvas = MakeRect("Actor", &back->gameObject(), {300, 1300, 0, 0});
    onCanvas->AddComponent<engine::SpriteRenderer>()->sprite =
        engine::Sprite::Create("actor", texture, {0, 0, 100, 100});  // 100 x 100 points
    ui::Canvas* scaled = MakeCanvas("Scaled", 20);
    scaled->scaleFactor = 2;
    // The scale factor is a plain field, so the root rectangle is updated explicitly after setting
    // it and before anything is placed on the canvas.
    scaled->UpdateRootRect();
    // Doubling turns (10, 400, 50, 50) into (20, 800, 100, 100). The probes sit just inside two
    // opposite corners of that area, and both would miss the image at its single size.
    MakeImage("Doubled", &scaled->gameObject(), {10, 400, 50, 50})->set_color({1, 0, 1, 1});
    Draw();

    struct Probe {
        const char* what;
        Vector2 at;  // logical canvas point
        Rgba expected;
    };
    // World (x, y) shows at 540 + 192 x, 960 + 192 y.
    const Probe probes[] = {
        {"plain sprite, left half red", {540 - 1.5f * 192 - 50, 960 + 3 * 192}, {255, 0, 0, 255}},
        {"plain sprite, right half blue", {540 - 1.5f * 192 + 50, 960 + 3 * 192}, {0, 0, 255, 255}},
        {"mirrored sprite, left half blue",
         {540 + 1.5f * 192 - 50, 960 + 3 * 192},
         {0, 0, 255, 255}},
        {"mirrored sprite, right half red",
         {540 + 1.5f * 192 + 50, 960 + 3 * 192},
         {255, 0, 0, 255}},
        {"sprite 1 unit = 192 px: just outside",
         {540 - 1.5f * 192 - 100, 960 + 3 * 192},
         {0, 0, 0, 255}},
        {"lower order sprite, uncovered part tinted", {540 - 80, 960}, {0, 255, 0, 255}},
        {"higher order sprite on top", {540 + 48 - 50, 960}, {255, 0, 0, 255}},
        {"front canvas over back", {250, 200}, {0, 255, 255, 255}},
        {"back canvas where uncovered", {150, 200}, {255, 255, 0, 255}},
        {"fill shows its first quarter", {540, 150}, {255, 255, 255, 255}},
        {"fill hides the rest", {700, 150}, {0, 0, 0, 255}},
        {"radial fill: upper right quarter", {650, 450}, {255, 255, 255, 255}},
        {"radial fill: upper left empty", {550, 450}, {0, 0, 0, 255}},
        {"radial fill: lower right empty", {650, 350}, {0, 0, 0, 255}},
        {"group alpha halves the image", {900, 400}, {128, 128, 128, 255}},
        {"a sprite among controls draws in canvas space", {300 - 25, 1300}, {255, 0, 0, 255}},
        {"... its right half", {300 + 25, 1300}, {0, 0, 255, 255}},
        {"... its pixel size", {300 + 55, 1300}, {0, 0, 0, 255}},
        {"scale factor 2 doubles: inside", {110, 890}, {255, 0, 255, 255}},
        {"scale factor 2 doubles: past 1x", {21, 801}, {255, 0, 255, 255}},
    };
    for (const Probe& p : probes) {
        const Rgba got = PixelAt(p.at);
        // The small distance allowed absorbs rounding in blending and scaling without letting a
        // wrong colour through.
        EXPECT_LE(got.distance(p.expected), 6)
            << p.what << ": got " << got.r << "," << got.g << "," << got.b;
    }
}

// A camera clears and draws only its viewport; its orthographic size is half the viewport's
// height in world units.
TEST_F(RenderTest, ACameraDrawsIntoItsViewportAtItsOrthographicSize) {
    struct Case {
        Rect viewport;  // normalised
        float size;
        float centreX, centreY;  // where world (0, 0) shows, logical points
        float unit;              // logical points per world unit
    };
    // The unit is the viewport's height divided by twice the size: 1920 / 10 = 192, and 960 / 4 =
    // 240. World (0, 0) shows at the viewport's centre, so the right half gives x 540 + 270 = 810
    // and the upper half y 960 + 480 = 1440.
    const Case cases[] = {
        {{0, 0, 1, 1}, 5, 540, 960, 192},
        {{0.5f, 0, 0.5f, 1}, 5, 810, 960, 192},
        {{0, 0.5f, 1, 0.5f}, 2, 540, 1440, 240},
    };
    auto texture = MakeTexture(4, 4, {{255, 255, 255, 255}});
    engine::GameObject* go = engine::GameObject::Create("Square");
    go->AddComponent<engine::SpriteRenderer>()->sprite =
        engine::Sprite::Create("w", texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 4);  // 1 x 1 unit
    engine::Camera* camera = MakeCamera({1, 0, 0, 1});
    // One camera is changed from case to case, so each Draw must pick up the new viewport and
    // size.
    for (const Case& c : cases) {
        camera->rect = c.viewport;
        camera->orthographicSize = c.size;
        Draw();
        const Rect vp{c.viewport.x * 1080, c.viewport.y * 1920, c.viewport.width * 1080,
                      c.viewport.height * 1920};
        // Probes 3 points either side of the square's edge pin its width down while keeping clear
        // of the edge pixels.
        const float half = c.unit / 2;
        EXPECT_EQ(PixelAt({c.centreX, c.centreY}), (Rgba{255, 255, 255, 255})) << c.size;
        EXPECT_EQ(PixelAt({c.centreX + half - 3, c.centreY + half - 3}),
                  (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(PixelAt({c.centreX + half + 3, c.centreY}), (Rgba{255, 0, 0, 255}))
            << "the square is one unit wide";
        EXPECT_EQ(PixelAt({vp.x + 3, vp.y + 3}), (Rgba{255, 0, 0, 255})) << "viewport cleared";
        // A viewport that starts at the left border has nothing beside it to probe. In the second
        // case this spot was red in the picture before, so black also shows that the output is
        // cleared between draws.
        if (vp.x > 0) {
            EXPECT_EQ(PixelAt({vp.x - 3, vp.y + 3}), (Rgba{0, 0, 0, 255})) << "outside: untouched";
        }
        if (vp.y > 0) {
            EXPECT_EQ(PixelAt({vp.x + 3, vp.y - 3}), (Rgba{0, 0, 0, 255})) << "outside: untouched";
        }
    }
}

// A control turned about z draws turned about its pivot: a bar 400 wide and 40 high with its
// pivot at its bottom middle, red on its left half and blue on its right, stands on the point
// (540, 960). Each case names where the two halves and the unturned bar's ends must (not) be.
TEST_F(RenderTest, ATurnedImageDrawsTurnedAboutItsPivot) {
    struct Spot {
        Vector2 at;
        Rgba colour;
    };
    struct Case {
        float degrees;  // counter-clockwise
        bool textured;  // false: a plain colour (the stick's arrow)
        std::vector<Spot> spots;
    };
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255},
        black{0, 0, 0, 255};
    const Case cases[] = {
        // A quarter turn left: the left half points down, the bar's height grows leftwards.
        {90, true, {{{520, 800}, red}, {{520, 1120}, blue}, {{560, 1120}, black},
                    {{700, 980}, black}, {{380, 980}, black}}},
        // A quarter turn right: the left half points up.
        {-90, true, {{{560, 1120}, red}, {{560, 800}, blue}, {{520, 800}, black},
                     {{700, 980}, black}}},
        // Half a turn: upside down, below the pivot, halves swapped.
        {180, true, {{{700, 940}, red}, {{380, 940}, blue}, {{700, 980}, black}}},
        {90, false, {{{520, 800}, green}, {{520, 1120}, green}, {{700, 980}, black}}},
        // Upright still draws as before.
        {0, true, {{{380, 980}, red}, {{700, 980}, blue}, {{540, 940}, black}}},
    };
    const auto texture = MakeTexture(8, 2, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    for (const Case& c : cases) {
        MakeCamera({0, 0, 0, 1});
        ui::Canvas* canvas = MakeCanvas("Canvas");
        ui::Image* bar = MakeImage("Bar", &canvas->gameObject(), {540, 960, 400, 40});
        bar->rectTransform().setPivot({0.5f, 0});
        bar->rectTransform().setAnchoredPosition({540, 960});
        if (c.textured)
            bar->set_sprite(engine::Sprite::Create("halves", texture, {0, 0, 8, 2}));
        else
            bar->set_color({0, 1, 0, 1});
        bar->transform().setLocalRotation(engine::Quaternion::AngleAxis(c.degrees, {0, 0, 1}));
        Draw();
        for (const Spot& s : c.spots)
            EXPECT_EQ(PixelAt(s.at), s.colour)
                << c.degrees << " degrees, at (" << s.at.x << ", " << s.at.y << ")";
        engine::DestroyImmediate(&canvas->gameObject());
        engine::DestroyImmediate(&engine::Camera::main()->gameObject());
    }
}

// A text's shadow is its own glyphs again, in the shadow's colour, the shadow's distance away
// (6 units right and down here), under the text; without a shadow colour there is none.
TEST_F(RenderTest, ATextShadowDrawsTheGlyphsAgainOffsetAndUnderneath) {
    struct Drawn {
        int shadowPixels = 0;
        Ink text, shadow;  // white pixels, dark blue pixels
    };
    auto draw = [&](bool shadowed) {
        MakeCamera({0.5f, 0.5f, 0.5f, 1});
        ui::Canvas* canvas = MakeCanvas("Canvas");
        ui::Text* label = MakeRect("Amount", &canvas->gameObject(), {100, 800, 900, 200})
                              ->AddComponent<ui::Text>();
        label->set_text("+1234만");
        label->set_fontSize(120);
        label->alignment = ui::TextAnchor::MiddleCenter;
        if (shadowed) {
            label->shadowColor = {0, 0, 0.5f, 1};
            label->shadowDistance = {6, -6};
        }
        Draw();
        Drawn d;
        auto grow = [](Ink& ink, int x, int y) {
            ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
        };
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                const Rgba c = Pixel(x, y);
                if (c == Rgba{255, 255, 255, 255}) grow(d.text, x, y);
                if (c.r < 20 && c.g < 20 && c.b > 110 && c.b < 140) {
                    ++d.shadowPixels;
                    grow(d.shadow, x, y);
                }
            }
        engine::DestroyImmediate(&canvas->gameObject());
        engine::DestroyImmediate(&engine::Camera::main()->gameObject());
        return d;
    };
    const Drawn plain = draw(false), shadowed = draw(true);
    EXPECT_EQ(plain.shadowPixels, 0) << "a text without a shadow colour drew one";
    ASSERT_FALSE(plain.text.empty());
    ASSERT_GT(shadowed.shadowPixels, 300) << "no shadow";
    // The text stays where it was, on top; the shadow's outer edges are 6 pixels further on
    // its lower right (the output is the canvas's size).
    EXPECT_EQ(shadowed.text.x0, plain.text.x0);
    EXPECT_EQ(shadowed.text.y0, plain.text.y0);
    EXPECT_NEAR(shadowed.shadow.x1 - plain.text.x1, 6, 1);
    EXPECT_NEAR(shadowed.shadow.y1 - plain.text.y1, 6, 1);
}
