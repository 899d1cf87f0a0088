#pragma once
// What an animator's layer is playing: the state, how far into it (normalized time: 1 per
// length of the clip, growing past 1 as a looping state repeats or a one-shot state holds its
// end), and whether it loops.

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
