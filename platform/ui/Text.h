#pragma once
// A text label, as state: the text, its colour, font and size, alignment and wrapping. It
// stands in for the game's rich text control; with richText, inline tags (<b>, <color=...>)
// take no room. As a layout element its preferred size is the measured text: width on one
// line (or per line), height wrapped to the rectangle's width when wrapping (a rectangle of no
// width does not wrap).
//
// Measuring: the window backend installs a measurer that asks the real font; headless, an
// estimate is used (half the font size per ASCII character, the full size for others, one
// font size per line times lineSpacing), deterministic on any machine.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine::ui {

struct TextMeasureRequest {
    std::string_view text;
    int fontSize = 14;
    const Font* font = nullptr;
    float lineSpacing = 1;
    float wrapWidth = 0;  // 0: no wrapping
    bool richText = true;
};

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };
    using Measurer = std::function<Vector2(const TextMeasureRequest&)>;

    std::string_view fullTypeName() const override { return "engine.ui.Text"; }

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    int fontSize() const { return _fontSize; }
    void set_fontSize(int size);
    const std::shared_ptr<Font>& font() const { return _font; }
    void set_font(std::shared_ptr<Font> font);
    float lineSpacing() const { return _lineSpacing; }
    void set_lineSpacing(float spacing);

    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    // A drop shadow: the same glyphs in this colour (none while transparent), drawn under the
    // text this far away in layout units (x right, y up), so light text reads on light art.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowDistance{3, -3};

    // The text without inline tags when richText.
    std::string plainText() const;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    static Vector2 Measure(const TextMeasureRequest& request);
    static void SetMeasurer(Measurer measurer);  // empty: back to the estimate
    static Vector2 EstimateSize(const TextMeasureRequest& request);
    static std::string StripTags(std::string_view text);

private:
    TextMeasureRequest request(float wrapWidth) const;

    std::string _text;
    int _fontSize = 14;
    std::shared_ptr<Font> _font;
    float _lineSpacing = 1;
};

}  // namespace engine::ui
