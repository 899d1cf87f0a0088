/*
 * Splits text into lines and measures it with SDL_ttf. BreakLines cuts at newlines and passes each
 * paragraph to BreakParagraph, which fills lines word by word and cuts a word that is too wide.
 * The results are byte ranges into the text that was passed in, so they mean nothing without that
 * same string. Measure strips tags first, then takes the widest line and the line count as the
 * label's size.
 */
#include "platform/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/render/FontLibrary.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// SDL_ttf wants terminated strings; pieces are copied into one reused buffer.
const char* Terminated(std::string_view text) {
    // The pointer lasts only until the next call, so it is handed to a single SDL_ttf call at
    // once. The shared buffer also ties measuring to one thread at a time.
    static std::string buffer;
    buffer.assign(text);
    return buffer.c_str();
}

// UTF-8 continuation bytes have the form 10xxxxxx; skipping them keeps a cut from landing inside a
// character. From the start of a two-byte "é" the result is 2.
std::size_t NextCharacter(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Bytes of the longest prefix (whole characters, at least one) no wider than width.
std::size_t FittingPrefix(TTF_Font* font, std::string_view word, float width) {
    int extent = 0, count = 0;
    // SDL_ttf reports how many characters fit, not bytes, so the loop below walks that many.
    // Taking at least one guarantees progress when not even the first fits.
    TTF_MeasureUTF8(font, Terminated(word), static_cast<int>(width), &extent, &count);
    std::size_t bytes = 0;
    for (int c = 0; c < std::max(count, 1) && bytes < word.size(); ++c)
        bytes = NextCharacter(word, bytes);
    return bytes;
}

// The text runs from its very beginning to the paragraph's end, and offset marks where the
// paragraph starts. Adding offset to local positions gives ranges in the whole text.
void BreakParagraph(TTF_Font* font, std::string_view text, std::size_t offset, float wrap,
                    std::vector<TextLine>& lines) {
    const std::string_view paragraph = text.substr(offset);
    // An empty paragraph still yields a line of zero width, so blank lines take up height.
    if (wrap <= 0 || paragraph.empty()) {
        lines.push_back({offset, paragraph.size(), TextLayout::Width(font, paragraph)});
        return;
    }
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;  // end of the last word on the line; == lineStart: empty line
    bool lineHasWord = false;
    std::size_t pos = 0;
    while (pos <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', pos);
        if (end == std::string_view::npos) end = paragraph.size();
        // The line with this word on it.
        const int withWord = TextLayout::Width(font, paragraph.substr(lineStart, end - lineStart));
        // The first word is accepted whatever its width, since there is no earlier line end to
        // break at; the loop below cuts it if needed.
        if (withWord <= wrap || !lineHasWord) {
            lineEnd = end;
            lineHasWord = true;
        } else {
            lines.push_back(
                {offset + lineStart, lineEnd - lineStart,
                 TextLayout::Width(font, paragraph.substr(lineStart, lineEnd - lineStart))});
            // The new line starts at the word itself, so the space at the break belongs to neither
            // line.
            lineStart = pos;
            lineEnd = end;
        }
        // A word wider than the line is cut between characters.
        while (TextLayout::Width(font, paragraph.substr(lineStart, lineEnd - lineStart)) > wrap) {
            const std::size_t cut =
                lineStart +
                FittingPrefix(font, paragraph.substr(lineStart, lineEnd - lineStart), wrap);
            // A single character wider than the limit stays whole. Cutting it would only leave an
            // empty remainder.
            if (cut >= lineEnd) break;
            lines.push_back(
                {offset + lineStart, cut - lineStart,
                 TextLayout::Width(font, paragraph.substr(lineStart, cut - lineStart))});
            // The rest of the word stays as the current line, and the next word may still join it.
            lineStart = cut;
        }
        if (end == paragraph.size()) break;
        pos = end + 1;
    }
    lines.push_back({offset + lineStart, lineEnd - lineStart,
                     TextLayout::Width(font, paragraph.substr(lineStart, lineEnd - lineStart))});
}

}  // namespace

int TextLayout::Width(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, Terminated(text), &w, &h);
    return w;
}

float TextLayout::LineHeight(TTF_Font* font, float lineSpacing) {
    return static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing;
}

// Ranges leave the newline out: "a\n\nb" gives (0, 1), (2, 0) and (3, 1) as start and length. A
// trailing newline adds an empty last line, while empty text gives no lines.
void TextLayout::BreakLines(TTF_Font* font, std::string_view text, float wrapWidth,
                            std::vector<TextLine>& lines) {
    lines.clear();
    if (text.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        BreakParagraph(font, text.substr(0, end), start, wrapWidth, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

bool TextLayout::Measure(const ui::TextMeasureRequest& request, Vector2& size) {
    TTF_Font* font = FontLibrary::Get().Open(request.font, request.fontSize);
    if (!font) return false;
    const std::string plain =
        request.richText ? ui::Text::StripTags(request.text) : std::string(request.text);
    if (plain.empty()) {
        size = {0, 0};
        return true;
    }
    // Kept between calls so that its storage is reused; BreakLines clears it first.
    static std::vector<TextLine> lines;
    BreakLines(font, plain, request.wrapWidth, lines);
    int widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    size = {static_cast<float>(widest),
            static_cast<float>(lines.size()) * LineHeight(font, request.lineSpacing)};
    return true;
}

void InstallFontMeasurer() {
    ui::Text::SetMeasurer([](const ui::TextMeasureRequest& request) {
        Vector2 size;
        if (TextLayout::Measure(request, size)) return size;
        return ui::Text::EstimateSize(request);
    });
}

}  // namespace engine
