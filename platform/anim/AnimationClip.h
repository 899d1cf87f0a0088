#pragma once
// One animation: its length, whether it loops, and the sprites it shows over time on the
// sprite renderer at `spritePath` (a child path from the animator's object; "" = that object).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace engine {

struct SpriteKey {
    float time = 0;  // seconds from the clip's start
    std::shared_ptr<Sprite> sprite;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    std::string spritePath;
    std::vector<SpriteKey> sprites;  // ordered by time

    // The sprite shown `seconds` into the clip (looped or held at the end), or an empty
    // pointer; a reference into the clip, so the frame's lookup copies no shared pointer.
    const std::shared_ptr<Sprite>& SpriteAt(float seconds) const;
    // A time up to which, from `seconds` on, SpriteAt answers the same key: the next key's
    // time, or the loop's end less a margin for rounding. Infinity when it never changes
    // again; `seconds` itself when that is not known (a negative time).
    float SameSpriteBelow(float seconds) const;

private:
    float clipTime(float seconds) const;
    // Index of the key shown at clip time t (SpriteAt's pick), and of the first key after it.
    std::size_t keyAfter(float t) const;
};

}  // namespace engine
