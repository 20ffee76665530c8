#pragma once
// The one rule by which the test probes and the allocator stand-in fail on
// demand: requests are counted from the arming; the nth fails, and when the
// fault is persistent every later one as well.
#include <cstdint>

struct TFaultCountdown {
    int32_t From = 0;  // 0: off
    bool Persistent = false;
    int32_t Seen = 0;
    bool Take() {
        if (From <= 0) return false;
        ++Seen;
        return Seen == From || (Persistent && Seen > From);
    }
};
