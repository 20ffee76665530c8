#pragma once
// Whether two floats are at most ulps steps of the float grid apart: how
// near another reader's numbers must come to ours.
#include <cmath>

namespace plomtest {

inline bool WithinUlps(float a, float b, int ulps) {
    for (int i = 0; i < ulps && a != b; ++i) a = std::nextafter(a, b);
    return a == b;
}

}  // namespace plomtest
