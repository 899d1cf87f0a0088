#pragma once
// The one line-breaker and measurer of text, with the real font: layout asks it for a
// label's size and the renderer for the lines it draws, so both agree. Greedy breaking at
// spaces and newlines; a word wider than the line is broken between characters.
//
// InstallFontMeasurer() makes it the measurer of ui::Text (headless too); where the font
// cannot be opened, Text keeps its estimate.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

namespace ui {
struct TextMeasureRequest;
}

struct TextLine {
    std::size_t start = 0;  // byte range in the text broken
    std::size_t length = 0;
    int width = 0;  // pixels at the font's size
};

class TextLayout {
public:
    // Breaks plain text (no tags) into lines no wider than wrapWidth pixels (0: no limit).
    static void BreakLines(TTF_Font* font, std::string_view text, float wrapWidth,
                           std::vector<TextLine>& lines);
    // Pixel width of a piece of text at the font's size.
    static int Width(TTF_Font* font, std::string_view text);
    // Height of one line: the font's line skip times the spacing.
    static float LineHeight(TTF_Font* font, float lineSpacing);

    // The size of a label's text; false when its font cannot be opened.
    static bool Measure(const ui::TextMeasureRequest& request, Vector2& size);
};

// ui::Text measures with the font from now on.
void InstallFontMeasurer();

}  // namespace engine
