/*
 * Holds a label's text settings and answers layout's question of how much room they need. The
 * preferred sizes pack the settings into a request and pass it to Measure, which uses the
 * installed measurer or else EstimateSize. The estimate strips tags, splits the text at newlines
 * and, given a wrap width, counts lines per paragraph with WrappedLines. Setters that alter the
 * measured size mark the layout dirty, and skip that when the value is the same.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

#include "platform/object/Transform.h"

namespace engine::ui {

namespace {

Text::Measurer& measurer() {
    static Text::Measurer m;
    return m;
}

// Advance of each character: ASCII half the font size, every other character the full size.
float Advance(std::string_view s, float fontSize) {
    float width = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 1;
        // The lead byte of a UTF-8 character tells its length, so a character of several bytes is
        // counted once.
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        width += c < 0x80 ? fontSize * 0.5f : fontSize;
        i += length;
    }
    return width;
}

// Greedy wrapping at spaces; a word wider than the line is broken between characters.
int WrappedLines(std::string_view paragraph, float fontSize, float wrapWidth, float& widest) {
    int lines = 1;
    float line = 0;
    const float space = Advance(" ", fontSize);
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string_view word = paragraph.substr(start, end - start);
        float w = Advance(word, fontSize);
        const float needed = line > 0 ? line + space + w : w;
        // A word on an empty line is accepted at any width; the loop below breaks it if it is too
        // long. That loop therefore runs only when the line holds nothing but this word.
        if (needed <= wrapWidth || line == 0) {
            line = needed;
        } else {
            widest = std::max(widest, line);
            ++lines;
            line = w;
        }
        while (line > wrapWidth && !word.empty()) {
            // Break the overlong word: as many characters as fit stay on this line.
            float fitted = 0;
            std::size_t cut = 0;
            while (cut < word.size()) {
                std::size_t next = cut + 1;
                // Step over UTF-8 continuation bytes so that a character is never cut in half.
                while (next < word.size() &&
                       (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80)
                    ++next;
                const float a = Advance(word.substr(cut, next - cut), fontSize);
                // At least one character stays on each line, even if it is wider than the line;
                // otherwise the loop would not end.
                if (fitted + a > wrapWidth && cut > 0) break;
                fitted += a;
                cut = next;
            }
            if (cut >= word.size()) break;
            widest = std::max(widest, fitted);
            ++lines;
            word = word.substr(cut);
            line = Advance(word, fontSize);
        }
        if (end == paragraph.size()) break;
        start = end + 1;
    }
    // A lone character wider than the line would otherwise report more than the wrap width.
    widest = std::max(widest, std::min(line, wrapWidth));
    return lines;
}

}  // namespace

std::string Text::StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t reopen = text.find('<', i + 1);
            // A tag needs something between its brackets and no second '<' before the '>'. So "a <
            // b <i>c</i>" becomes "a < b c", and "<>" stays. Tag names are not checked.
            if (close != std::string_view::npos && close > i + 1 &&
                (reopen == std::string_view::npos || reopen > close)) {
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

Vector2 Text::EstimateSize(const TextMeasureRequest& request) {
    const std::string plain =
        request.richText ? StripTags(request.text) : std::string(request.text);
    // Text made up of tags alone also takes no room, not even one line's height.
    if (plain.empty()) return {0, 0};
    const float fontSize = static_cast<float>(request.fontSize);
    float widest = 0;
    int lines = 0;
    std::string_view rest = plain;
    for (;;) {
        const std::size_t nl = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, nl);
        if (request.wrapWidth > 0) {
            lines += WrappedLines(paragraph, fontSize, request.wrapWidth, widest);
        } else {
            widest = std::max(widest, Advance(paragraph, fontSize));
            ++lines;
        }
        // Tested after counting, so a trailing newline adds one more empty line.
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return {widest, static_cast<float>(lines) * fontSize * request.lineSpacing};
}

Vector2 Text::Measure(const TextMeasureRequest& request) {
    if (measurer()) return measurer()(request);
    return EstimateSize(request);
}

void Text::SetMeasurer(Measurer m) {
    measurer() = std::move(m);
}

void Text::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    SetLayoutDirty();
}

void Text::set_fontSize(int size) {
    if (size == _fontSize) return;
    _fontSize = size;
    SetLayoutDirty();
}

void Text::set_font(std::shared_ptr<Font> font) {
    if (font == _font) return;
    _font = std::move(font);
    SetLayoutDirty();
}

void Text::set_lineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    SetLayoutDirty();
}

std::string Text::plainText() const {
    return richText ? StripTags(_text) : _text;
}

TextMeasureRequest Text::request(float wrapWidth) const {
    TextMeasureRequest r;
    // The request borrows the text and the font, so it must not outlive this label or a change to
    // either.
    r.text = _text;
    r.fontSize = _fontSize;
    r.font = _font.get();
    r.lineSpacing = _lineSpacing;
    r.wrapWidth = wrapWidth;
    r.richText = richText;
    return r;
}

float Text::preferredWidth() const {
    return Measure(request(0)).x;
}

float Text::preferredHeight() const {
    // The height depends on the rectangle's current width, so the width has to be settled before
    // this is asked.
    const float wrap =
        horizontalOverflow == HorizontalWrap::Wrap ? rectTransform().rect().width : 0;
    return Measure(request(wrap > 0 ? wrap : 0)).y;
}

}  // namespace engine::ui
