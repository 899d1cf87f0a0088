#pragma once
// The decorations the mart's upgrades reveal, one picture per decoration object the game's
// mart items name ("Deco/SellPrice/Sign1" draws as "Sprites/Deco/SellPrice/Sign1"), each in a
// 70 x 70 design box: price signs, balloons, posters, lucky clovers and carpets.

#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

struct Decoration {
    std::string name;
    void (*draw)(Canvas&);
};

namespace deco {

inline const Color kInk = Hex(0x3A2E39);
inline constexpr float kLine = 2.2f;

// A yellow price tag on a string with a coin mark.
inline void Sign1(Canvas& c) {
    c.Fill(Capsule(35, 2, 35, 18, 1.2f), kInk);
    const auto tag = Polygon<5>({35, 12, 58, 28, 58, 64, 12, 64, 12, 28});
    Outlined(c, Offset(tag, -2), Hex(0xF2C14E), kInk, kLine + 2);
    c.Fill(Circle(35, 26, 4), kInk);
    c.Fill(Circle(35, 26, 2.5f), Hex(0xFFF4E0));
    Outlined(c, Circle(35, 46, 10), Hex(0xFFD84D), kInk, 1.6f);
    c.Fill(Rect(33.5f, 40, 36.5f, 52), Hex(0xE0A526));
}

// A chalkboard stand with a drawn star and price lines.
inline void Sign2(Canvas& c) {
    c.Fill(Capsule(16, 66, 26, 20, 2.5f), Hex(0x8C5A3A));
    c.Fill(Capsule(54, 66, 44, 20, 2.5f), Hex(0x8C5A3A));
    Outlined(c, RoundRect(10, 8, 60, 54, 5), Hex(0xA8693F), kInk, kLine);
    c.Fill(RoundRect(15, 13, 55, 49, 3), Hex(0x2F4A3F));
    c.Fill(Star(25, 24, 2.5f, 6, 5, -kPi / 2), Hex(0xFFE066));
    c.Fill(Capsule(34, 22, 49, 22, 1.4f), Color{1, 1, 1, 0.85f});
    c.Fill(Capsule(21, 33, 49, 33, 1.4f), Color{1, 1, 1, 0.7f});
    c.Fill(Capsule(21, 41, 41, 41, 1.4f), Hex(0xF28AA0));
}

// A round red sale sign with a percent mark, on a post.
inline void Sign3(Canvas& c) {
    Outlined(c, Rect(32, 40, 38, 64), Hex(0x9A9CA4), kInk, kLine);
    Outlined(c, RoundRect(22, 60, 48, 67, 3), Hex(0x7C7E86), kInk, kLine);
    Outlined(c, Circle(35, 29, 24), Hex(0xE85D75), kInk, kLine);
    c.Fill(Stroke(Circle(35, 29, 19.5f), 1.6f), Hex(0xFFF4E0, 0.7f));
    c.Fill(Stroke(Circle(27, 22, 4.5f), 3), Hex(0xFFFFFF));
    c.Fill(Stroke(Circle(43, 36, 4.5f), 3), Hex(0xFFFFFF));
    c.Fill(Capsule(43, 17, 27, 41, 2.2f), Hex(0xFFFFFF));
}

// An arrow sign lit with a row of bulbs.
inline void Sign4(Canvas& c) {
    const auto arrow = Union(RoundRect(6, 24, 44, 46, 4), Triangle(40, 12, 66, 35, 40, 58));
    Outlined(c, arrow, Hex(0xF08A5D), kInk, kLine);
    for (int i = 0; i < 4; ++i)
        c.Fill(Circle(13 + 9 * static_cast<float>(i), 35, 2.8f), Hex(0xFFF1A8));
    c.Fill(Circle(51, 35, 2.8f), Hex(0xFFF1A8));
}

inline void balloon(Canvas& c, float x, float y, float r, Color color, float toX) {
    c.Fill(Capsule(x, y + r + 2, toX, 68, 0.9f), kInk);
    Outlined(c, Ellipse(x, y, r * 0.86f, r), color, kInk, kLine);
    c.Fill(Triangle(x - 3, y + r + 4, x + 3, y + r + 4, x, y + r - 1), Shade(color, 0.8f));
    c.Fill(Ellipse(x - r * 0.35f, y - r * 0.4f, r * 0.18f, r * 0.28f), Color{1, 1, 1, 0.6f});
}
inline void Balloon1(Canvas& c) {
    balloon(c, 35, 24, 18, Hex(0xE85D75), 35);
}
inline void Balloon2(Canvas& c) {
    balloon(c, 24, 26, 15, Hex(0x5DA9E9), 35);
    balloon(c, 46, 20, 15, Hex(0x7BC96F), 35);
}
inline void Balloon3(Canvas& c) {
    balloon(c, 20, 28, 13, Hex(0xB084CC), 35);
    balloon(c, 50, 28, 13, Hex(0xF28AA0), 35);
    balloon(c, 35, 16, 14, Hex(0xF2C14E), 35);
}

inline void posterFrame(Canvas& c, Color paper) {
    c.Fill(Triangle(35, 2, 22, 10, 48, 10), kInk);
    Outlined(c, RoundRect(10, 8, 60, 66, 3), Hex(0x8C5A3A), kInk, kLine);
    c.Fill(Rect(14, 12, 56, 62), paper);
}
// A poster of a red apple with a leaf.
inline void Poster1(Canvas& c) {
    posterFrame(c, Hex(0xFFF4E0));
    Outlined(c, Union(Circle(30, 36, 11), Circle(40, 36, 11)), Hex(0xE85D75), kInk, 1.6f);
    c.Fill(Capsule(35, 26, 37, 20, 1.4f), kInk);
    c.Fill(Ellipse(42, 21, 5, 2.6f), Hex(0x7BC96F));
    c.Fill(Capsule(22, 54, 48, 54, 1.8f), Hex(0xE85D75));
}
// A poster of a smiling sun over stripes.
inline void Poster2(Canvas& c) {
    posterFrame(c, Hex(0xDFF3FB));
    c.Fill(Star(35, 32, 11, 16, 10, 0), Hex(0xF2C14E));
    Outlined(c, Circle(35, 32, 10), Hex(0xFFD84D), kInk, 1.4f);
    c.Fill(Circle(31.5f, 30, 1.4f), kInk);
    c.Fill(Circle(38.5f, 30, 1.4f), kInk);
    c.Fill(Intersect(Stroke(Circle(35, 33, 4), 1.3f), Rect(29, 34, 41, 40)), kInk);
    c.Fill(Rect(14, 50, 56, 54), Hex(0x5DA9E9));
    c.Fill(Rect(14, 56, 56, 60), Hex(0x4FC1A6));
}

inline void cloverAt(Canvas& c, float x, float y, float r, Color leaf) {
    // Four heart-shaped leaves, each pointing at the middle.
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * kPi / 2 + kPi / 4;
        const auto lobe = [&](float turn) {
            return Circle(x + std::cos(a + turn) * r * 0.52f, y + std::sin(a + turn) * r * 0.52f,
                          r * 0.27f);
        };
        const auto heart = Union(
            Union(lobe(0.42f), lobe(-0.42f)),
            Triangle(x, y, x + std::cos(a + 0.75f) * r * 0.6f, y + std::sin(a + 0.75f) * r * 0.6f,
                     x + std::cos(a - 0.75f) * r * 0.6f, y + std::sin(a - 0.75f) * r * 0.6f));
        Outlined(c, heart, leaf, kInk, 1.6f);
        c.Fill(Capsule(x, y, x + std::cos(a) * r * 0.45f, y + std::sin(a) * r * 0.45f, 0.7f),
               Shade(leaf, 0.75f));
    }
}
inline void pot(Canvas& c, float x0, float x1, float y0, Color color) {
    Outlined(c, Quad(x0, y0, x1, y0, x1 - 5, 66, x0 + 5, 66), color, kInk, kLine);
    Outlined(c, RoundRect(x0 - 3, y0 - 4, x1 + 3, y0 + 5, 2), Shade(color, 1.15f), kInk, kLine);
}
// A four-leaf clover in a pot.
inline void Clover1(Canvas& c) {
    c.Fill(Capsule(35, 48, 35, 30, 1.8f), Hex(0x3F8F4F));
    cloverAt(c, 35, 24, 22, Hex(0x7BC96F));
    pot(c, 22, 48, 48, Hex(0xD97B5A));
}
// Two clovers growing from a wider pot.
inline void Clover2(Canvas& c) {
    c.Fill(Capsule(26, 48, 22, 30, 1.8f), Hex(0x3F8F4F));
    c.Fill(Capsule(44, 48, 48, 24, 1.8f), Hex(0x3F8F4F));
    cloverAt(c, 21, 28, 18, Hex(0x7BC96F));
    cloverAt(c, 48, 20, 18, Hex(0x5DBB63));
    pot(c, 14, 56, 48, Hex(0x5DA9E9));
}
// A golden clover on a pedestal, with a glint.
inline void Clover3(Canvas& c) {
    Outlined(c, RoundRect(20, 50, 50, 66, 3), Hex(0xB084CC), kInk, kLine);
    Outlined(c, RoundRect(16, 46, 54, 52, 2), Hex(0xC9A4DD), kInk, kLine);
    c.Fill(Capsule(35, 46, 35, 32, 1.8f), Hex(0xC9951F));
    cloverAt(c, 35, 24, 24, Hex(0xF7C948));
    c.Fill(Star(55, 12, 1.5f, 6, 4, -kPi / 2), Hex(0xFFFFFF));
}

// A red runner seen from above, with fringes.
inline void Carpet1(Canvas& c) {
    for (int i = 0; i < 7; ++i) {
        const float x = 14 + 7 * static_cast<float>(i);
        c.Fill(Capsule(x, 4, x, 66, 1), Hex(0xE8C9A0));
    }
    Outlined(c, RoundRect(10, 9, 60, 61, 3), Hex(0xC95C4F), kInk, kLine);
    c.Fill(Stroke(RoundRect(16, 15, 54, 55, 2), 2.5f), Hex(0xF2C14E));
    c.Fill(Polygon<4>({35, 22, 45, 35, 35, 48, 25, 35}), Hex(0xF2C14E));
    c.Fill(Polygon<4>({35, 28, 40, 35, 35, 42, 30, 35}), Hex(0xC95C4F));
}
// A round blue rug with rings.
inline void Carpet2(Canvas& c) {
    Outlined(c, Ellipse(35, 37, 32, 26), Hex(0x5DA9E9), kInk, kLine);
    c.Fill(Stroke(Ellipse(35, 37, 25, 20), 3), Hex(0xDFF3FB));
    c.Fill(Stroke(Ellipse(35, 37, 16, 12.5f), 3), Hex(0x4FC1A6));
    c.Fill(Ellipse(35, 37, 7, 5.5f), Hex(0xF2C14E));
}

}  // namespace deco

// Every decoration, named as the mart's items name their decoration objects.
inline std::vector<Decoration> Decorations() {
    using namespace deco;
    return {{"Deco/SellPrice/Sign1", Sign1},        {"Deco/SellPrice/Sign2", Sign2},
            {"Deco/SellPrice/Sign3", Sign3},        {"Deco/SellPrice/Sign4", Sign4},
            {"Deco/CritBonus/Balloon1", Balloon1},  {"Deco/CritBonus/Balloon2", Balloon2},
            {"Deco/CritBonus/Balloon3", Balloon3},  {"Deco/SpawnBonus/Poster1", Poster1},
            {"Deco/SpawnBonus/Poster2", Poster2},   {"Deco/Crit/Clover1", Clover1},
            {"Deco/Crit/Clover2", Clover2},         {"Deco/Crit/Clover3", Clover3},
            {"Deco/Acceleration/Carpet1", Carpet1}, {"Deco/Acceleration/Carpet2", Carpet2}};
}

}  // namespace artgen
