/*
 * Composes a single canvas from pictures that are already drawn. The shop mock finds its pictures
 * by catalogue name and skips those it cannot find, whereas the grid goes through the list by
 * index and shows each entry. The mock is assembled at full size and then copied at half size to
 * the left of the grid.
 */
#pragma once
// One picture of everything the generator drew, for people to look at: a mock of the shop
// floor (background, counters, workers and a queue of customers) beside a grid of every
// picture on a checkerboard.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Catalog.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

// Entry i of drawn must be the picture of entry i of arts, and drawn must be at least as long. The
// map holds pointers into drawn, valid throughout this call.
inline Canvas ContactSheet(const std::vector<Art>& arts, const std::vector<Canvas>& drawn) {
    std::map<std::string, const Canvas*> byName;
    for (std::size_t i = 0; i < arts.size(); ++i)
        byName[arts[i].name] = &drawn[i];
    const auto at = [&](const std::string& name) -> const Canvas* {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    };

    // The floor mock at full size, shown at half.
    Canvas floor(1080, 1920);
    if (const Canvas* bg = at("Sprites/shop_background")) floor.Draw(*bg, 0, 0);
    const char* decos[] = {"Sprites/Deco/CritBonus/Balloon3", "Sprites/Deco/SpawnBonus/Poster1",
                           "Sprites/Deco/Crit/Clover1", "Sprites/Deco/SellPrice/Sign2"};
    for (int i = 0; i < 4; ++i)
        if (const Canvas* d = at(decos[i]))
            floor.Draw(*d, i % 2 == 0 ? 330 : 690, 560 + 80 * (i / 2));
    for (int w = 0; w < 3; ++w) {
        const int x = 60 + 340 * w;
        const std::string worker =
            "Sprites/worker" + std::to_string(w) + (w == 1 ? "_sell_1" : "_idle_0");
        // The counter is drawn after the worker to hide the legs. The offset of 45 centres a
        // 110-wide worker behind a 200-wide counter.
        if (const Canvas* s = at(worker)) floor.Draw(*s, x + 45, 860);
        if (const Canvas* s = at("Sprites/counter")) floor.Draw(*s, x, 930);
        for (int k = 0; k < 3; ++k) {
            // The same (w + k) % 4 picks customer and tint, so a customer keeps one colour in
            // every queue. The first in line pays and the others walk.
            const std::string customer = "Sprites/customer_" + std::to_string((w + k) % 4) +
                                         (k == 0 ? "_pay_1" : "_walk_" + std::to_string(k));
            // Shown with the tints the game's customer data gives them.
            const Color tints[] = {Hex(0xF4C27A), Hex(0x8FC7F2), Hex(0xB5E39A), Hex(0xE9A3C9)};
            if (const Canvas* s = at(customer))
                floor.Draw(*s, x + 55, 1080 + 170 * k, 1, tints[(w + k) % 4]);
        }
    }

    const int cell = 200, columns = 8;
    const int gridCount = static_cast<int>(arts.size());
    // Rounds up, so a partly filled last row still gets its height: 9 pictures need 2 rows.
    const int rows = (gridCount + columns - 1) / columns;
    // 540 and 960 are the halved mock's size, and 20 is the gap before the grid, which therefore
    // starts at x = 560.
    Canvas sheet(540 + 20 + columns * cell, std::max(960, rows * cell));
    sheet.Fill(Rect(0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())),
               Hex(0xFFFFFF));
    sheet.Draw(floor, 0, 0, 2);
    for (int i = 0; i < gridCount; ++i) {
        const int x0 = 560 + (i % columns) * cell, y0 = (i / columns) * cell;
        for (int ty = 0; ty < cell; ty += 20)
            for (int tx = 0; tx < cell; tx += 20)
                if ((tx / 20 + ty / 20) % 2 == 0)
                    sheet.Fill(
                        Rect(static_cast<float>(x0 + tx), static_cast<float>(y0 + ty),
                             static_cast<float>(x0 + tx + 20), static_cast<float>(y0 + ty + 20)),
                        Hex(0xE6E6E6));
        const Canvas& c = drawn[static_cast<std::size_t>(i)];
        // The smallest whole divisor that fits the longer side into 190 pixels, rounded up: 190
        // gives 1, 191 gives 2 and 1920 gives 11. Small pictures keep their size.
        const int factor = std::max(1, (std::max(c.width(), c.height()) + cell - 11) / (cell - 10));
        sheet.Draw(c, x0 + (cell - c.width() / factor) / 2, y0 + (cell - c.height() / factor) / 2,
                   factor);
    }
    return sheet;
}

}  // namespace artgen
