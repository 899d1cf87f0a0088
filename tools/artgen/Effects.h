#pragma once
// Jars, coins, effects, panel backgrounds and the game's icon, each drawn in a square design
// box whose size the function names (the catalogue scales it to the picture).

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

namespace fx {

inline const Color kInk = Hex(0x3A2E39);

// A glass jar (design 160) holding candies of the given colours under a lid.
inline void jar(Canvas& c, Color lid, const Color* fills, int fillCount, bool coins,
                std::uint32_t seed) {
    const auto body = RoundRect(28, 46, 132, 150, 30);
    c.Fill(Ellipse(80, 151, 50, 7), WithAlpha(kInk, 0.2f));
    Outlined(c, body, Hex(0xE8F6FA, 0.9f), kInk, 4);
    const auto inside = Offset(body, -6);
    Dice dice(seed);
    for (int i = 0; i < 60; ++i) {
        const float x = dice.Range(34, 126), y = dice.Range(78, 146), r = dice.Range(9, 13);
        const Color color = fills[dice.Pick(fillCount)];
        if (coins) {
            c.Fill(Intersect(Ellipse(x, y, r * 1.1f, r * 0.55f), inside), Shade(color, 0.75f));
            c.Fill(Intersect(Ellipse(x, y - 2, r * 1.1f, r * 0.55f), inside), color);
        } else {
            c.Fill(Intersect(Circle(x, y, r), inside), Shade(color, 0.8f));
            c.Fill(Intersect(Circle(x - 1.5f, y - 1.5f, r - 2.5f), inside), color);
            c.Fill(Intersect(Circle(x - r * 0.4f, y - r * 0.4f, r * 0.22f), inside),
                   Color{1, 1, 1, 0.7f});
        }
    }
    // Glass shine over the contents.
    c.Fill(Capsule(46, 70, 46, 126, 5), Color{1, 1, 1, 0.55f});
    c.Fill(Circle(46, 138, 3.5f), Color{1, 1, 1, 0.55f});
    // Neck and lid.
    Outlined(c, RoundRect(40, 36, 120, 54, 8), Hex(0xE8F6FA), kInk, 4);
    Outlined(c, RoundRect(34, 12, 126, 40, 10), lid, kInk, 4);
    c.Fill(RoundRect(42, 17, 118, 24, 3.5f), Shade(lid, 1.35f));
    // A label with a heart.
    Outlined(c, RoundRect(54, 64, 106, 92, 8), Hex(0xFFF8EC), kInk, 3);
    c.Fill(Union(Circle(75, 75, 5.5f), Circle(85, 75, 5.5f)), lid);
    c.Fill(Triangle(69.5f, 77, 90.5f, 77, 80, 88), lid);
}

}  // namespace fx

inline void DrawPurpleJar(Canvas& c) {
    const Color candies[] = {Hex(0xB084CC), Hex(0x8A5FB8), Hex(0xD3A8F0), Hex(0xF28AA0)};
    fx::jar(c, Hex(0x8A5FB8), candies, 4, false, 5);
}

inline void DrawGoldJar(Canvas& c) {
    const Color coins[] = {Hex(0xF7C948), Hex(0xFFD84D), Hex(0xE8B530)};
    fx::jar(c, Hex(0xE8B530), coins, 3, true, 9);
}

// A gold coin with a star (design 64).
inline void DrawCoinIcon(Canvas& c) {
    Outlined(c, Circle(32, 33, 27), Hex(0xE0A526), fx::kInk, 3);
    c.Fill(Circle(32, 30, 26), Hex(0xF7C948));
    c.Fill(Stroke(Circle(32, 30, 19), 3), Hex(0xE0A526));
    c.Fill(Star(32, 31, 6, 12, 5, -kPi / 2), Hex(0xE8B530));
    c.Fill(Star(32, 30, 5.5f, 11, 5, -kPi / 2), Hex(0xFFE58A));
    c.Fill(Ellipse(20, 18, 4, 6), Color{1, 1, 1, 0.7f});
}

// The critical sale's burst: a spiky orange flash round a white core (design 192).
inline void DrawCritBurst(Canvas& c) {
    c.Fill(Star(96, 96, 52, 94, 14, -kPi / 2), Hex(0xF08A5D, 0.9f));
    c.Fill(Star(96, 96, 46, 78, 14, -kPi / 2 + kPi / 14), Hex(0xF7C948));
    c.Fill(Circle(96, 96, 44), Hex(0xFFE58A));
    c.Fill(Circle(96, 96, 30), Hex(0xFFFBEA));
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4 + kPi / 8;
        c.Fill(Circle(96 + 86 * std::cos(a), 96 + 86 * std::sin(a), 5), Hex(0xFFE58A));
    }
}

// A four-pointed glint (design 48).
inline void DrawSparkleIcon(Canvas& c) {
    c.Fill(Star(24, 24, 5, 23, 4, -kPi / 2), Hex(0xFFE066));
    c.Fill(Star(24, 24, 3.5f, 15, 4, -kPi / 2), Hex(0xFFFFFF));
}

// Nine-slice backgrounds (design 96, corners 24, slice borders 32 on every side): white so
// the image colour tints them. The panel has a soft lower edge, the button a deeper lip.
inline void DrawPanel(Canvas& c) {
    c.Fill(RoundRect(0, 0, 96, 96, 24), Hex(0xDADDE3));
    c.Fill(RoundRect(0, 0, 96, 92, 24), Hex(0xFFFFFF));
}

inline void DrawButton(Canvas& c) {
    c.Fill(RoundRect(0, 0, 96, 96, 24), Hex(0xB9BDC7));
    c.Fill(RoundRect(0, 0, 96, 88, 24), Hex(0xFFFFFF));  // corners stay inside the slices
    c.Fill(RoundRect(10, 8, 86, 22, 7), Color{1, 1, 1, 0.6f});
}

// The game's icon (design 256): a little shop with a striped awning and a gold coin.
inline void DrawAppIcon(Canvas& c) {
    const Color ink = fx::kInk;
    c.Fill(RoundRect(8, 8, 248, 248, 56), VerticalGradient(Hex(0x4FC1A6), Hex(0x2E9E6F), 8, 248));
    // Building.
    Outlined(c, RoundRect(46, 96, 210, 214, 10), Hex(0xFFF4E0), ink, 6);
    Outlined(c, RoundRect(70, 140, 116, 214, 6), Hex(0x8C5A3A), ink, 5);
    c.Fill(Circle(106, 180, 4), Hex(0xF2C14E));
    Outlined(c, RoundRect(134, 138, 188, 182, 6), Hex(0xBFE6F2), ink, 5);
    c.Fill(Capsule(144, 170, 160, 150, 3), Color{1, 1, 1, 0.7f});
    // Awning: stripes under a scalloped edge.
    const auto awning = RoundRect(34, 58, 222, 104, 12);
    c.Fill(Offset(awning, 6), ink);
    for (int i = 0; i < 6; ++i) {
        const float x0 = 34 + 31.33f * static_cast<float>(i);
        const Color stripe = i % 2 == 0 ? Hex(0xE85D75) : Hex(0xFFFFFF);
        Outlined(c, Circle(x0 + 15.67f, 106, 15.67f), stripe, ink, 5);
    }
    c.Fill(Intersect(awning, Rect(30, 50, 226, 106)), [](float x, float) {
        const int i = static_cast<int>((x - 34) / 31.33f);
        return i % 2 == 0 ? Hex(0xE85D75) : Hex(0xFFFFFF);
    });
    // Coin.
    Outlined(c, Circle(196, 196, 40), Hex(0xE0A526), ink, 6);
    c.Fill(Circle(196, 192, 38), Hex(0xF7C948));
    c.Fill(Stroke(Circle(196, 192, 28), 5), Hex(0xE0A526));
    c.Fill(Star(196, 193, 9, 19, 5, -kPi / 2), Hex(0xFFE58A));
}

}  // namespace artgen
