#pragma once
// A named stereo loop at the player's sample rate.
#include <string>
#include <vector>

namespace zul {

struct Loop {
    std::string name;         // UTF-8, shown in the source menu and the top bar
    std::vector<float> left;  // samples at the player's rate
    std::vector<float> right; // always exactly as long as left
};

}  // namespace zul
