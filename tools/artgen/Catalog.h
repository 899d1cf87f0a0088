#pragma once
// Every picture the generator makes: its resource name (a path below the assets folder,
// without extension), its size in pixels and how to draw it.

#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace artgen {

struct Art {
    std::string name;  // "Sprites/customer_0_walk_1"
    int width = 0, height = 0;
    std::function<void(Canvas&)> draw;
};

// All pictures, in a fixed order.
std::vector<Art> Catalog();

}  // namespace artgen
