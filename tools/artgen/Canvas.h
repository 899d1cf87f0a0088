#pragma once
// An RGBA picture in floats (sRGB values, blended as they are) with premultiplied alpha, painted by
// signed-distance shapes. A shape answers its distance (negative inside) at a point; a pixel is
// covered by clamp(0.5 - distance, 0, 1), which gives one pixel of antialiasing on every edge
// without supersampling. Drawing code works in design units: SetTransform maps them to pixels, so
// one drawing serves several picture sizes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace artgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB as a colour.
constexpr Color Hex(std::uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            a};
}

inline Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Darker (k < 1) or lighter toward white (k > 1), alpha kept.
inline Color Shade(Color c, float k) {
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    return Mix(c, Color{1, 1, 1, c.a}, std::min(1.0f, k - 1));
}
inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// An axis-aligned bounding box in design units.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Canvas {
public:
    Canvas(int width, int height)
        : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height * 4) {}

    int width() const { return _width; }
    int height() const { return _height; }

    // Design units to pixels: pixel = design * scale + offset.
    void SetTransform(float scale, float offsetX = 0, float offsetY = 0) {
        _scale = scale;
        _offsetX = offsetX;
        _offsetY = offsetY;
    }
    float scale() const { return _scale; }

    // Paints a shape (box() and operator()(x, y) in design units) with a colour, or with a
    // paint function of the design point giving the colour there.
    template <class Shape, class Paint>
    void Fill(const Shape& shape, const Paint& paint) {
        const Box b = shape.box();
        const int px0 = std::max(0, static_cast<int>(std::floor(b.x0 * _scale + _offsetX)) - 1);
        const int py0 = std::max(0, static_cast<int>(std::floor(b.y0 * _scale + _offsetY)) - 1);
        const int px1 = std::min(_width, static_cast<int>(std::ceil(b.x1 * _scale + _offsetX)) + 1);
        const int py1 =
            std::min(_height, static_cast<int>(std::ceil(b.y1 * _scale + _offsetY)) + 1);
        for (int py = py0; py < py1; ++py) {
            const float y = (static_cast<float>(py) + 0.5f - _offsetY) / _scale;
            for (int px = px0; px < px1; ++px) {
                const float x = (static_cast<float>(px) + 0.5f - _offsetX) / _scale;
                const float coverage = std::clamp(0.5f - shape(x, y) * _scale, 0.0f, 1.0f);
                if (coverage <= 0) continue;
                Blend(px, py, colorAt(paint, x, y), coverage);
            }
        }
    }

    // Source-over of a straight-alpha colour at a pixel, scaled by coverage.
    void Blend(int px, int py, Color c, float coverage) {
        float* p = &_pixels[(static_cast<std::size_t>(py) * _width + px) * 4];
        const float a = c.a * coverage;
        const float keep = 1 - a;
        p[0] = c.r * a + p[0] * keep;
        p[1] = c.g * a + p[1] * keep;
        p[2] = c.b * a + p[2] * keep;
        p[3] = a + p[3] * keep;
    }

    // Another canvas over this one at a pixel position, each of its pixels covering
    // `factor` x `factor` of its own (a box filter; factor 1 copies), its colours multiplied
    // by `tint` as a sprite renderer's colour would.
    void Draw(const Canvas& source, int atX, int atY, int factor = 1, Color tint = {1, 1, 1, 1}) {
        const float mul[4] = {tint.r * tint.a, tint.g * tint.a, tint.b * tint.a, tint.a};
        const int w = source.width() / factor, h = source.height() / factor;
        const float n = static_cast<float>(factor * factor);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int tx = atX + x, ty = atY + y;
                if (tx < 0 || ty < 0 || tx >= _width || ty >= _height) continue;
                float sum[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < factor; ++sy) {
                    for (int sx = 0; sx < factor; ++sx) {
                        const float* s = source.pixel(x * factor + sx, y * factor + sy);
                        for (int k = 0; k < 4; ++k)
                            sum[k] += s[k] * mul[k];
                    }
                }
                float* p = &_pixels[(static_cast<std::size_t>(ty) * _width + tx) * 4];
                const float keep = 1 - sum[3] / n;
                for (int k = 0; k < 4; ++k)
                    p[k] = sum[k] / n + p[k] * keep;
            }
        }
    }

    // Premultiplied RGBA of a pixel.
    const float* pixel(int px, int py) const {
        return &_pixels[(static_cast<std::size_t>(py) * _width + px) * 4];
    }

    // 8-bit straight-alpha RGBA bytes, rows top to bottom.
    std::vector<std::uint8_t> ToRgba8() const {
        std::vector<std::uint8_t> out(_pixels.size());
        for (std::size_t i = 0; i < _pixels.size(); i += 4) {
            const float a = std::clamp(_pixels[i + 3], 0.0f, 1.0f);
            for (int k = 0; k < 3; ++k) {
                const float straight = a > 0 ? _pixels[i + k] / a : 0;
                out[i + k] = toByte(straight);
            }
            out[i + 3] = toByte(a);
        }
        return out;
    }

private:
    static std::uint8_t toByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    template <class Paint>
    static Color colorAt(const Paint& paint, float x, float y) {
        if constexpr (std::is_same_v<Paint, Color>) {
            (void)x;
            (void)y;
            return paint;
        } else {
            return paint(x, y);
        }
    }

    int _width, _height;
    std::vector<float> _pixels;
    float _scale = 1, _offsetX = 0, _offsetY = 0;
};

}  // namespace artgen
