/*
 * Builds a figure from plain shapes in painter's order, so whatever is drawn later covers what
 * came before. DrawFigure turns a Pose into coordinates, takes colours and hair from a Look, and
 * calls the detail helpers for hair, bags, coins and glints. The frame functions supply the poses
 * of each clip and the look functions the people, so a new clip or person needs no change to the
 * drawing unless it brings a new hair style or held item.
 */
#pragma once
// The shop's people: one flat, front-facing figure (round head, body, arms, legs) drawn in a
// 90 x 150 design box with its feet at the bottom centre, dressed by a Look and posed by a
// Pose. Customers are drawn in whites and light greys so the run-time tint colours them;
// workers carry their own colours and the mart's apron.

#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

// Ponytail, Bun and Bob also have a part behind the head, and share their front fringe with Short.
// Cap and Visor are the styles that use capColor.
enum class HairStyle { Short, Cap, Ponytail, Bun, Spiky, Bob, Visor };

// apronColor is read only when apron is set, and capColor only for Cap and Visor, so the other
// looks may leave them at their defaults.
struct Look {
    Color skin, hair, shirt, pants, shoes, ink, cheek;
    HairStyle hairStyle = HairStyle::Short;
    bool apron = false;
    Color apronColor{};
    Color capColor{};
};

// A value other than None overrides the swing of the hand or hands that carry the item.
enum class Held { None, Coin, CoinRaised, Bag, BagOut };

struct Pose {
    // Subtracted from y, which grows downwards. The feet ignore it, so the legs stretch when the
    // body rises.
    float bob = 0;                        // lift of the upper body
    float leftLift = 0, rightLift = 0;    // lift of each foot
    // A swing of 6 raises the hand by 6 and moves it 2.1 outwards; a negative swing lowers it and
    // draws it in.
    float leftSwing = 0, rightSwing = 0;  // arm swing, + forward (the hand rises)
    Held held = Held::None;
    bool grin = false;
};

// The catalogue scales by these, but the coordinates in DrawFigure are literals for the same box,
// so changing the constants alone only rescales and shifts the figure.
inline constexpr float kFigureWidth = 90, kFigureHeight = 150;
inline constexpr float kInk = 2.0f;  // outline width

namespace detail {

inline void drawCoin(Canvas& c, float x, float y, float r, Color ink) {
    Outlined(c, Circle(x, y, r), Hex(0xF7C948), ink, kInk * 0.8f);
    c.Fill(Stroke(Circle(x, y, r * 0.62f), r * 0.18f), Hex(0xE0A526));
    c.Fill(Circle(x - r * 0.35f, y - r * 0.35f, r * 0.2f), Hex(0xFFF4C2));
}

inline void drawSparkle(Canvas& c, float x, float y, float r, Color color) {
    // The inner radius of 0.28 r keeps the four points thin, and the start angle of -kPi / 2 turns
    // one of them straight up.
    c.Fill(Star(x, y, r * 0.28f, r, 4, -kPi / 2), color);
}

// The handle and leaf come first so that the bag's body covers their lower ends. With s = 24 the
// body reaches 12 to each side, 12 above y and 10.8 below it.
inline void drawBag(Canvas& c, float x, float y, float s, Color ink) {
    // A paper shopping bag centred at (x, y), s wide, with a green leaf sticking out.
    c.Fill(Stroke(Intersect(Circle(x, y - s * 0.5f, s * 0.26f),
                            Rect(x - s, y - s, x + s, y - s * 0.5f)),
                  s * 0.07f),
           ink);
    Outlined(c, Ellipse(x + s * 0.18f, y - s * 0.62f, s * 0.12f, s * 0.22f), Hex(0x7BC96F), ink,
             kInk * 0.7f);
    Outlined(c, RoundRect(x - s / 2, y - s / 2, x + s / 2, y + s * 0.45f, s * 0.06f), Hex(0xD9A86C),
             ink, kInk * 0.8f);
    c.Fill(Rect(x - s / 2, y - s / 2, x + s / 2, y - s * 0.36f), Hex(0xC48F55));
}

// Must run before the torso and head are drawn, which then hide the inner part of these shapes.
// The bun, for example, spans headY - 33 to headY - 15, and the head's top at headY - 22 covers
// its lower part. Other styles draw nothing here.
inline void drawHairBack(Canvas& c, const Look& look, float headY) {
    const Color ink = look.ink;
    if (look.hairStyle == HairStyle::Ponytail) {
        Outlined(c, Ellipse(67, headY + 6, 9, 15), look.hair, ink, kInk);
    } else if (look.hairStyle == HairStyle::Bob) {
        Outlined(c, RoundRect(20, headY - 16, 70, headY + 20, 16), look.hair, ink, kInk);
    } else if (look.hairStyle == HairStyle::Bun) {
        Outlined(c, Circle(45, headY - 24, 9), look.hair, ink, kInk);
    }
}

inline void drawHairFront(Canvas& c, const Look& look, float headY) {
    const Color ink = look.ink;
    // Slightly larger than the head's radius of 22, so that hair grown from it by Offset covers
    // the head's edge.
    const auto skull = Circle(45, headY, 22.5f);
    switch (look.hairStyle) {
        case HairStyle::Short:
        case HairStyle::Ponytail:
        case HairStyle::Bun:
        case HairStyle::Bob: {
            // A cap of hair over the top of the head with a side-swept fringe.
            const auto top =
                Subtract(Intersect(Offset(skull, 1.5f), Rect(10, headY - 30, 80, headY - 2)),
                         Ellipse(52, headY + 2, 18, 12));
            // The ellipse cut out of the hair is centred at x = 52, not at the head's 45. It
            // starts at x = 34, so hair left of that hangs down to headY - 2 while the forehead to
            // the right is cleared.
            Outlined(c, top, look.hair, ink, kInk);
            break;
        }
        case HairStyle::Spiky: {
            const auto top = Intersect(Offset(skull, 1.5f), Rect(10, headY - 30, 80, headY - 6));
            Outlined(c, top, look.hair, ink, kInk);
            for (int i = 0; i < 4; ++i) {
                // Four locks centred at 31, 40.5, 50 and 59.5; each is 12 wide, so neighbours
                // overlap and leave no gap.
                const float x = 31 + 9.5f * static_cast<float>(i);
                Outlined(c, Triangle(x - 6, headY - 6, x + 6, headY - 6, x + 1, headY + 2),
                         look.hair, ink, kInk * 0.6f);
            }
            // Filled again without an outline and one unit lower, which hides the ink line between
            // the hair and the tops of the locks.
            c.Fill(Intersect(Offset(skull, 1.5f), Rect(10, headY - 30, 80, headY - 5)), look.hair);
            break;
        }
        case HairStyle::Cap:
        case HairStyle::Visor: {
            const bool visor = look.hairStyle == HairStyle::Visor;
            if (visor) {
                // A visor leaves the top of the head open, so hair has to be drawn there first; a
                // cap's crown covers that area itself.
                const auto hair =
                    Intersect(Offset(skull, 1.5f), Rect(10, headY - 30, 80, headY - 6));
                Outlined(c, hair, look.hair, ink, kInk);
            }
            // Offset by 2.5 against 1.5 for hair, so a cap sits a little wider than the hair of
            // other styles.
            const auto crown = Intersect(Offset(skull, 2.5f), Rect(10, headY - 30, 80, headY - 8));
            if (!visor)
                Outlined(c, crown, look.capColor, ink, kInk);
            else
                Outlined(c, Rect(22, headY - 14, 68, headY - 9), look.capColor, ink, kInk);
            // The brim seen from the front: a flat band across the forehead.
            Outlined(c, Ellipse(45, headY - 7, 25, 4.5f), Shade(look.capColor, 0.85f), ink, kInk);
            if (!visor) c.Fill(Circle(45, headY - 24, 2.5f), Shade(look.capColor, 0.8f));
            break;
        }
    }
}

}  // namespace detail

// Draws the figure into the canvas's current transform (design box 90 x 150).
inline void DrawFigure(Canvas& c, const Look& look, const Pose& pose) {
    using namespace detail;
    const Color ink = look.ink;
    const float up = pose.bob;
    const float headY = 42 - up;

    // The shadow ignores bob and foot lift, so it stays on the ground while the figure moves. Its
    // lower edge at 149.5 just fits the box.
    c.Fill(Ellipse(45, 145, 27, 4.5f), WithAlpha(ink, 0.22f));

    // Legs and shoes.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 37 : 53;
        const float lift = side == 0 ? pose.leftLift : pose.rightLift;
        // Only the lower end of the leg follows the lift: a lift of 7 ends it at 131 instead of
        // 138, and the shoe moves along with it.
        const float foot = 138 - lift;
        Outlined(c, Capsule(x, 110 - up, x, foot, 6.5f), look.pants, ink, kInk);
        Outlined(c, Ellipse(x + (side == 0 ? -2.f : 2.f), foot + 3, 8.5f, 5), look.shoes, ink,
                 kInk);
    }

    drawHairBack(c, look, headY);

    // Body.
    const auto torso = RoundRect(24, 64 - up, 66, 118 - up, 15);
    Outlined(c, torso, look.shirt, ink, kInk);
    // A darker hem, intersected with the torso so that it follows the rounded lower corners.
    c.Fill(Intersect(torso, Rect(20, 110 - up, 70, 120 - up)), Shade(look.shirt, 0.9f));
    if (look.apron) {
        const auto apron = RoundRect(31, 78 - up, 59, 119 - up, 6);
        // The straps run down to 79 and the apron starts at 78; drawing the apron afterwards
        // covers the join.
        c.Fill(Capsule(33, 79 - up, 36, 64 - up, 1.8f), look.apronColor);
        c.Fill(Capsule(57, 79 - up, 54, 64 - up, 1.8f), look.apronColor);
        Outlined(c, apron, look.apronColor, ink, kInk * 0.8f);
        c.Fill(Stroke(RoundRect(38, 96 - up, 52, 106 - up, 2), 1.4f),
               Shade(look.apronColor, 0.75f));
    }
    // Collar.
    c.Fill(Triangle(38, 64 - up, 52, 64 - up, 45, 72 - up), Shade(look.shirt, 0.85f));

    // Arms: shoulder to hand; a held item decides where the hands go.
    float lhx = 21, lhy = 104 - up, rhx = 69, rhy = 104 - up;
    // Swing is applied before the switch, which assigns absolute positions. Coin, CoinRaised and
    // BagOut replace only the right hand, so the left one keeps its swing; Bag replaces both.
    lhy -= pose.leftSwing;
    lhx -= pose.leftSwing * 0.35f;
    rhy -= pose.rightSwing;
    rhx += pose.rightSwing * 0.35f;
    switch (pose.held) {
        case Held::None:
            break;
        case Held::Coin:
            rhx = 72, rhy = 84 - up;
            break;
        case Held::CoinRaised:
            rhx = 74, rhy = 70 - up;
            break;
        case Held::Bag:
            lhx = 36, lhy = 92 - up, rhx = 54, rhy = 92 - up;
            break;
        case Held::BagOut:
            rhx = 76, rhy = 76 - up;
            break;
    }
    const float shoulderY = 74 - up;
    // The sleeves end at the hand positions, which are used again below for the hands themselves,
    // so the two stay joined in every pose.
    Outlined(c, Capsule(28, shoulderY, lhx, lhy, 5.5f), look.shirt, ink, kInk);
    Outlined(c, Capsule(62, shoulderY, rhx, rhy, 5.5f), look.shirt, ink, kInk);

    // Head.
    Outlined(c, Circle(23.5f, headY + 3, 4.5f), look.skin, ink, kInk);
    Outlined(c, Circle(66.5f, headY + 3, 4.5f), look.skin, ink, kInk);
    // Drawn after the ears to cover their inner parts; about 4 units of each ear remain visible.
    Outlined(c, Circle(45, headY, 22), look.skin, ink, kInk);
    drawHairFront(c, look, headY);
    // Face.
    c.Fill(Ellipse(37, headY + 3, 2.4f, 3.1f), ink);
    c.Fill(Ellipse(53, headY + 3, 2.4f, 3.1f), ink);
    c.Fill(Circle(37.8f, headY + 2, 0.9f), Color{1, 1, 1, 0.9f});
    c.Fill(Circle(53.8f, headY + 2, 0.9f), Color{1, 1, 1, 0.9f});
    c.Fill(Circle(31, headY + 10, 3.6f), look.cheek);
    c.Fill(Circle(59, headY + 10, 3.6f), look.cheek);
    if (pose.grin) {
        // The clip starts at the circle's centre, leaving its lower half as an open mouth. The
        // plain smile below clips a ring instead, leaving an arc.
        c.Fill(Intersect(Circle(45, headY + 9, 6.5f), Rect(36, headY + 9, 54, headY + 18)),
               Shade(ink, 1.2f));
    } else {
        c.Fill(
            Intersect(Stroke(Circle(45, headY + 6, 6), 2.0f), Rect(36, headY + 8, 54, headY + 16)),
            ink);
    }

    // Hands over everything they hold, the item in front of the body.
    switch (pose.held) {
        case Held::Bag:
            drawBag(c, 45, 94 - up, 24, ink);
            break;
        case Held::BagOut:
            // The bag is 24 wide around x = 78, so its body ends exactly at the box's right edge
            // of 90. Moving it further out would use up the sprite's side margin.
            drawBag(c, 78, 82 - up, 24, ink);
            drawSparkle(c, 84, 56 - up, 6, Hex(0xFFE066));
            break;
        default:
            break;
    }
    Outlined(c, Circle(lhx, lhy, 5.5f), look.skin, ink, kInk);
    Outlined(c, Circle(rhx, rhy, 5.5f), look.skin, ink, kInk);
    // Unlike the bags, coins are drawn after the hands and overlap them. They are placed from the
    // hand's position, so they follow it.
    if (pose.held == Held::Coin) drawCoin(c, rhx + 1, rhy - 8, 7, ink);
    if (pose.held == Held::CoinRaised) {
        drawCoin(c, rhx + 2, rhy - 9, 7.5f, ink);
        drawSparkle(c, rhx + 11, rhy - 19, 5, Hex(0xFFFFFF));
    }
}

// The animator's frames of one figure: name suffix and pose.
struct Frame {
    // Joined to the figure's base name with an underscore to make the resource name. The contact
    // sheet asks for some of these by name, and a renamed frame would silently drop out of its
    // shop mock.
    std::string suffix;  // "idle_0", "walk_2", ...
    Pose pose;
};

inline std::vector<Frame> IdleFrames() {
    // The untouched pose a matches the figure's plain standing picture.
    Pose a, b;
    b.bob = 1.5f;
    b.leftSwing = b.rightSwing = 1;
    return {{"idle_0", a}, {"idle_1", b}};
}

inline std::vector<Frame> WalkFrames() {
    std::vector<Frame> out;
    for (int i = 0; i < 4; ++i) {
        // Quarter turns of one stride: frame 0 has both feet down and the left arm forward, 1
        // lifts the left foot by 7, 2 is down again with the arms swapped, and 3 lifts the right
        // foot. The body rises by 2.5 in frames 1 and 3, and returning to frame 0 closes the loop.
        const float phase = static_cast<float>(i) * kPi / 2;
        Pose p;
        p.leftLift = std::max(0.0f, std::sin(phase)) * 7;
        p.rightLift = std::max(0.0f, -std::sin(phase)) * 7;
        p.bob = std::abs(std::sin(phase)) * 2.5f;
        p.leftSwing = std::cos(phase) * 6;
        p.rightSwing = -std::cos(phase) * 6;
        out.push_back({"walk_" + std::to_string(i), p});
    }
    return out;
}

inline std::vector<Frame> PayFrames() {
    Pose a, b;
    // The coin is held first, then raised with a grin; the hand positions come from the switch in
    // DrawFigure, not from the swings.
    a.held = Held::Coin;
    b.held = Held::CoinRaised;
    b.bob = 1;
    b.grin = true;
    return {{"pay_0", a}, {"pay_1", b}};
}

inline std::vector<Frame> SellFrames() {
    Pose a, b;
    a.held = Held::Bag;
    b.held = Held::BagOut;
    b.bob = 1;
    b.grin = true;
    return {{"sell_0", a}, {"sell_1", b}};
}

// Customers: white clothes and light greys, told apart by their hair.
inline Look CustomerLook(int index) {
    Look look;
    look.skin = Hex(0xFFF4EC);
    look.shirt = Hex(0xFFFFFF);
    look.pants = Hex(0xC9CBD1);
    look.shoes = Hex(0x8E9098);
    look.ink = Hex(0x44464E);
    look.cheek = Hex(0xF2C9C9, 0.6f);
    look.capColor = Hex(0xE4E6EA);
    static const HairStyle styles[] = {HairStyle::Short, HairStyle::Cap, HairStyle::Ponytail,
                                       HairStyle::Bun};
    static const std::uint32_t hair[] = {0x8A8C94, 0x9A9CA4, 0x7C7E86, 0xA6A8AF};
    // The two tables are read with the same remainder and must stay equally long. Index 5 repeats
    // the look of customer 1, a cap over 0x9A9CA4. The index must not be negative.
    look.hairStyle = styles[index % 4];
    look.hair = Hex(hair[index % 4]);
    return look;
}

// Workers: the mart's green apron over shirts of their own colour.
inline Look WorkerLook(int index) {
    static const std::uint32_t shirts[] = {0xF08A5D, 0x5DA9E9, 0xF2C14E,
                                           0xB084CC, 0xE85D75, 0x4FC1A6};
    static const std::uint32_t skins[] = {0xFAD7B5, 0xE8B48C, 0xC98E62,
                                          0xF6D2B0, 0xDDA77F, 0xB97F55};
    static const std::uint32_t hairs[] = {0x5B3A29, 0x2B2B35, 0xE0B457,
                                          0x8C3B2A, 0x3E2A20, 0x9A9AA6};
    static const HairStyle styles[] = {HairStyle::Visor,    HairStyle::Bob,   HairStyle::Spiky,
                                       HairStyle::Ponytail, HairStyle::Short, HairStyle::Bun};
    // One remainder picks from all four tables, so each needs six entries. Worker 7 looks like
    // worker 1, with a blue shirt and bobbed hair. The index must not be negative.
    const int i = index % 6;
    Look look;
    look.skin = Hex(skins[i]);
    look.hair = Hex(hairs[i]);
    look.shirt = Hex(shirts[i]);
    look.pants = Hex(0x4A5068);
    look.shoes = Hex(0x3A3340);
    look.ink = Hex(0x3A2E39);
    look.cheek = Hex(0xF08A8A, 0.45f);
    look.hairStyle = styles[i];
    look.apron = true;
    look.apronColor = Hex(0x2E9E6F);
    // Matches the apron, though only the Visor entry shows it.
    look.capColor = Hex(0x2E9E6F);
    return look;
}

}  // namespace artgen
