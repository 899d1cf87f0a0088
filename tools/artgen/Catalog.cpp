/*
 * Builds the list of pictures as names, sizes and callable drawing functions; nothing is drawn
 * until one of those is given a canvas. Each figure yields a standing picture plus one per
 * animation frame, fitted by height. Square pictures are wrapped so that their design box fills
 * the sprite, while the background and counter pass their drawing functions on directly.
 */
#include "tools/artgen/Catalog.h"

#include "tools/artgen/Characters.h"
#include "tools/artgen/Decorations.h"
#include "tools/artgen/Effects.h"
#include "tools/artgen/Shop.h"

namespace artgen {

namespace {

// The figure's 90 x 150 design box fitted to a sprite, feet on the bottom edge.
void fitFigure(Canvas& c) {
    // Height alone sets the scale and the spare width is split evenly. A 110 x 170 worker gets s =
    // 1.133, a figure 102 wide and a left margin of 4.
    const float s = static_cast<float>(c.height()) / kFigureHeight;
    c.SetTransform(s, (static_cast<float>(c.width()) - kFigureWidth * s) / 2, 0);
}

void addFigure(std::vector<Art>& out, const std::string& base, int width, int height,
               const Look& look, const std::vector<std::vector<Frame>>& clips) {
    // The plain name is the standing picture, for whoever shows the figure without animating.
    const Pose still;
    // The look and pose are captured by value because the closure outlives this call and its
    // reference parameters.
    out.push_back({base, width, height, [look, still](Canvas& c) {
                       fitFigure(c);
                       DrawFigure(c, look, still);
                   }});
    for (const auto& clip : clips) {
        for (const Frame& frame : clip) {
            const Pose pose = frame.pose;
            out.push_back({base + "_" + frame.suffix, width, height, [look, pose](Canvas& c) {
                               fitFigure(c);
                               DrawFigure(c, look, pose);
                           }});
        }
    }
}

// A picture drawn in a square design box of `design` units, scaled to the sprite.
Art square(std::string name, int size, float design, void (*draw)(Canvas&)) {
    // The same drawing serves several sizes: the 256-unit icon at 96 pixels is scaled by 0.375.
    return {std::move(name), size, size, [design, draw](Canvas& c) {
                c.SetTransform(static_cast<float>(c.width()) / design);
                draw(c);
            }};
}

}  // namespace

std::vector<Art> Catalog() {
    std::vector<Art> out;
    for (int i = 0; i < kCustomerCount; ++i) {
        addFigure(out, "Sprites/customer_" + std::to_string(i), 90, 150, CustomerLook(i),
                  {IdleFrames(), WalkFrames(), PayFrames()});
    }
    for (int i = 0; i < kWorkerCount; ++i) {
        // Worker names have no underscore before the number, unlike customer names; the contact
        // sheet looks both up by these exact spellings.
        addFigure(out, "Sprites/worker" + std::to_string(i), 110, 170, WorkerLook(i),
                  {IdleFrames(), WalkFrames(), SellFrames()});
    }
    out.push_back({"Sprites/shop_background", 1080, 1920, DrawShopBackground});
    out.push_back({"Sprites/counter", 200, 120, DrawCounter});
    for (const Decoration& d : Decorations())
        out.push_back(square("Sprites/" + d.name, 70, 70, d.draw));
    out.push_back(square("Sprites/jar_purple", 160, 160, DrawPurpleJar));
    out.push_back(square("Sprites/jar_gold", 160, 160, DrawGoldJar));
    out.push_back(square("Sprites/coin", 64, 64, DrawCoinIcon));
    out.push_back(square("Sprites/fx_crit_burst", 192, 192, DrawCritBurst));
    out.push_back(square("Sprites/fx_sparkle", 48, 48, DrawSparkleIcon));
    out.push_back(square("Sprites/ui_panel", 96, 96, DrawPanel));
    out.push_back(square("Sprites/ui_button", 96, 96, DrawButton));
    out.push_back(square("icon", 256, 256, DrawAppIcon));
    out.push_back(square("icon_notification", 96, 256, DrawAppIcon));
    return out;
}

}  // namespace artgen
