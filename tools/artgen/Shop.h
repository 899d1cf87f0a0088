#pragma once
// The shop's interior: the 1080 x 1920 background (back wall with stocked shelves either side
// of the entrance door, a clock, tiled floor with a welcome mat) and the counter a worker
// stands behind, with its register.

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

inline constexpr int kCustomerCount = 4;
inline constexpr int kWorkerCount = 6;
inline const Color kShopInk = Hex(0x3A2E39);

namespace detail {

inline const std::uint32_t kProductColors[] = {0xE85D75, 0x5DA9E9, 0xF2C14E, 0x7BC96F,
                                               0xB084CC, 0xF08A5D, 0x4FC1A6, 0xFFFFFF};

// One product standing on a shelf at x (left edge) and y (the board's top); returns its width.
inline float drawProduct(Canvas& c, Dice& dice, float x, float y) {
    const Color body = Hex(kProductColors[dice.Pick(8)]);
    const Color label = Hex(kProductColors[dice.Pick(8)]);
    const float ink = 2.5f;
    switch (dice.Pick(4)) {
        case 0: {  // a box with a label band
            const float w = dice.Range(46, 66), h = dice.Range(60, 96);
            Outlined(c, RoundRect(x, y - h, x + w, y, 4), body, kShopInk, ink);
            c.Fill(Rect(x + 2, y - h * 0.62f, x + w - 2, y - h * 0.38f), Shade(label, 1.35f));
            c.Fill(Circle(x + w / 2, y - h / 2, std::min(w, h) * 0.12f), Shade(body, 0.8f));
            return w;
        }
        case 1: {  // a bottle
            const float w = dice.Range(26, 34), h = dice.Range(80, 104);
            Outlined(c, RoundRect(x + w * 0.34f, y - h, x + w * 0.66f, y - h * 0.6f, 3),
                     Shade(body, 0.8f), kShopInk, ink);
            Outlined(c, RoundRect(x, y - h * 0.68f, x + w, y, w * 0.3f), body, kShopInk, ink);
            c.Fill(Rect(x + 2, y - h * 0.42f, x + w - 2, y - h * 0.2f), Shade(label, 1.4f));
            c.Fill(Capsule(x + w * 0.25f, y - h * 0.6f, x + w * 0.25f, y - h * 0.48f, 2),
                   Color{1, 1, 1, 0.6f});
            return w;
        }
        case 2: {  // a can
            const float w = dice.Range(34, 42), h = dice.Range(48, 60);
            Outlined(c, RoundRect(x, y - h, x + w, y, 5), body, kShopInk, ink);
            c.Fill(Rect(x + 2, y - h + 6, x + w - 2, y - h + 10), Shade(body, 0.8f));
            c.Fill(Rect(x + 2, y - 10, x + w - 2, y - 6), Shade(body, 0.8f));
            c.Fill(Circle(x + w / 2, y - h / 2, w * 0.22f), Shade(label, 1.3f));
            return w;
        }
        default: {  // a jar with a lid
            const float w = dice.Range(40, 50), h = dice.Range(50, 62);
            Outlined(c, RoundRect(x, y - h + 10, x + w, y, 12), Shade(body, 1.25f), kShopInk, ink);
            Outlined(c, RoundRect(x + 4, y - h, x + w - 4, y - h + 12, 3), Shade(label, 0.85f),
                     kShopInk, ink);
            c.Fill(Circle(x + w / 2, y - h / 2 + 8, w * 0.2f), body);
            return w;
        }
    }
}

// A shelf unit from x0 to x1, top y0 to bottom y1, with boards at the given heights.
inline void drawShelves(Canvas& c, float x0, float x1, float y0, float y1, std::uint32_t seed) {
    const Color wood = Hex(0xC98B5A), dark = Hex(0xA8693F), back = Hex(0xE9C9A2);
    Outlined(c, RoundRect(x0, y0, x1, y1, 10), wood, kShopInk, 3);
    c.Fill(RoundRect(x0 + 16, y0 + 16, x1 - 16, y1 - 8, 4), back);
    Dice dice(seed);
    const float boards[] = {y0 + 150, y0 + 300, y1 - 20};
    for (float board : boards) {
        float x = x0 + 24;
        while (true) {
            const float gap = dice.Range(4, 12);
            if (x + 70 > x1 - 20) break;
            x += drawProduct(c, dice, x, board) + gap;
        }
        c.Fill(Rect(x0 + 12, board, x1 - 12, board + 16), dark);
        c.Fill(Rect(x0 + 12, board, x1 - 12, board + 4), Shade(wood, 1.2f));
    }
}

}  // namespace detail

inline void DrawShopBackground(Canvas& c) {
    using namespace detail;
    const float W = 1080, wallBottom = 700, floorTop = 730;
    // Wall with soft stripes and a crown moulding.
    c.Fill(Rect(0, 0, W, floorTop), VerticalGradient(Hex(0xF9EBD3), Hex(0xF3DDBD), 0, wallBottom));
    for (float x = 30; x < W; x += 90)
        c.Fill(Rect(x, 40, x + 36, wallBottom), Hex(0xEFD6B4, 0.55f));
    c.Fill(Rect(0, 0, W, 40), Hex(0x2E9E6F));
    c.Fill(Rect(0, 40, W, 52), Hex(0x247D58));

    // Shelves either side of the door.
    drawShelves(c, 30, 400, 230, 700, 17);
    drawShelves(c, 680, 1050, 230, 700, 41);

    // Entrance door: frame, two glass leaves with highlights, handles, a mat before it.
    const Color frame = Hex(0x6B4F3A), glass = Hex(0xBFE6F2);
    Outlined(c, RoundRect(420, 250, 660, 712, 14), frame, kShopInk, 3);
    for (int leaf = 0; leaf < 2; ++leaf) {
        const float x0 = leaf == 0 ? 436 : 546, x1 = x0 + 98;
        c.Fill(RoundRect(x0, 268, x1, 700, 8), VerticalGradient(Hex(0xD6F1F8), glass, 268, 700));
        c.Fill(Intersect(Quad(x0 + 14, 700, x0 + 40, 700, x1, 420, x1, 360),
                         RoundRect(x0, 268, x1, 700, 8)),
               Color{1, 1, 1, 0.45f});
        c.Fill(Intersect(Quad(x0, 380, x0, 330, x1 - 20, 268, x1, 268),
                         RoundRect(x0, 268, x1, 700, 8)),
               Color{1, 1, 1, 0.35f});
        Outlined(c,
                 RoundRect(leaf == 0 ? x1 - 14 : x0 + 6, 450, leaf == 0 ? x1 - 6 : x0 + 14, 520, 4),
                 Hex(0xF2C14E), kShopInk, 2);
    }
    // An open sign hung on the door.
    c.Fill(Capsule(500, 300, 540, 272, 2), kShopInk);
    c.Fill(Capsule(580, 300, 540, 272, 2), kShopInk);
    Outlined(c, RoundRect(488, 296, 592, 344, 10), Hex(0xE85D75), kShopInk, 2.5f);
    for (int i = 0; i < 4; ++i)
        c.Fill(Circle(508 + 21.3f * static_cast<float>(i), 320, 6), Hex(0xFFF4E0));

    // A clock above the door.
    Outlined(c, Circle(540, 150, 52), Hex(0xFFFBF2), kShopInk, 5);
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6;
        c.Fill(Circle(540 + 40 * std::cos(a), 150 + 40 * std::sin(a), i % 3 == 0 ? 4.f : 2.5f),
               kShopInk);
    }
    c.Fill(Capsule(540, 150, 540, 118, 3.5f), kShopInk);
    c.Fill(Capsule(540, 150, 562, 160, 3.5f), kShopInk);
    c.Fill(Circle(540, 150, 5), Hex(0xE85D75));

    // Skirting board.
    c.Fill(Rect(0, wallBottom, W, floorTop), Hex(0xB97A50));
    c.Fill(Rect(0, wallBottom, W, wallBottom + 6), Hex(0xD39A6C));

    // Floor: checked tiles with grout, shadowed under the wall.
    const float tile = 135;
    c.Fill(Rect(0, floorTop, W, 1920), Hex(0xD4C3A7));  // grout
    for (int row = 0; row * tile < 1920 - floorTop; ++row) {
        for (int col = 0; col < 8; ++col) {
            const float x = static_cast<float>(col) * tile,
                        y = floorTop + static_cast<float>(row) * tile;
            const Color tone = (row + col) % 2 == 0 ? Hex(0xF3E8D6) : Hex(0xE4D5BD);
            c.Fill(RoundRect(x + 2, y + 2, x + tile - 2, y + tile - 2, 6), tone);
            c.Fill(RoundRect(x + 12, y + 12, x + 34, y + 20, 4), Color{1, 1, 1, 0.35f});
        }
    }
    c.Fill(Rect(0, floorTop, W, floorTop + 80),
           VerticalGradient(WithAlpha(kShopInk, 0.16f), WithAlpha(kShopInk, 0), floorTop,
                            floorTop + 80));
    Outlined(c, RoundRect(420, floorTop + 6, 660, floorTop + 76, 12), Hex(0xC95C4F), kShopInk,
             2.5f);
    c.Fill(Stroke(RoundRect(434, floorTop + 18, 646, floorTop + 64, 8), 4), Hex(0xF2C14E));
}

inline void DrawCounter(Canvas& c) {
    const Color wood = Hex(0xC98B5A), top = Hex(0xEBCFA7);
    // Body with planks and the mart's green stripe.
    Outlined(c, RoundRect(10, 44, 190, 116, 8), wood, kShopInk, 2.5f);
    for (float x = 46; x < 190; x += 36)
        c.Fill(Rect(x - 1, 76, x + 1, 112), Hex(0xA8693F));
    c.Fill(Rect(12, 58, 188, 72), Hex(0x2E9E6F));
    c.Fill(Rect(12, 72, 188, 76), Hex(0x247D58));
    // Top slab.
    Outlined(c, RoundRect(2, 34, 198, 52, 8), top, kShopInk, 2.5f);
    c.Fill(Rect(10, 36, 190, 40), Color{1, 1, 1, 0.4f});
    // Register at the left: a body, keys, a display on its stand.
    Outlined(c, Rect(40, 8, 46, 20), Hex(0x5E6473), kShopInk, 2);
    Outlined(c, RoundRect(18, 0, 66, 14, 4), Hex(0x2B2B35), kShopInk, 2);
    c.Fill(RoundRect(22, 3, 62, 11, 2), Hex(0x9BE3A8));
    Outlined(c, Quad(16, 36, 86, 36, 80, 14, 22, 14), Hex(0x7A8194), kShopInk, 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            c.Fill(RoundRect(30 + 12 * col, 19 + 8 * row, 38 + 12 * col, 24 + 8 * row, 1.5f),
                   row == 1 && col == 3 ? Hex(0xE85D75) : Hex(0xE8EAF0));
    // A little stack of coins at the right.
    for (int i = 0; i < 3; ++i) {
        const float y = 30 - 5 * static_cast<float>(i);
        Outlined(c, Ellipse(160, y, 14, 5), Hex(0xF7C948), kShopInk, 1.8f);
    }
}

}  // namespace artgen
