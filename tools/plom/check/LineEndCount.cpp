#include "tools/plom/check/LineEndCount.h"

#include <algorithm>
#include <cstring>

#include "loader/ReadingRules.h"
#include "tools/plom/check/ByteLanes.h"

namespace plomtool {

namespace {

PLOM_LANE_INLINE int64_t SumLanes(const TLanes& v) {
    int64_t sum = 0;
    for (int k = 0; k < 16; ++k) sum += v[k];
    return sum;
}

// The CRs, the LFs and whether an LF follows no CR, sixteen bytes a step
// from i (after its first byte) while sixteen remain before n: where it stopped.
PLOM_LANE_INLINE size_t CountRunIn(const char* p, size_t i, size_t n, int64_t& crsSum, int64_t& lfsSum, bool& loneLf) {
    TLanes crs = {}, lfs = {}, lone = {};
    int steps = 0;  // since the lane counts were last added up: at most 255
    for (; i + 16 <= n; i += 16) {
        TLanes v, before;
        LoadLanes(v, p + i);
        LoadLanes(before, p + i - 1);
        const TLanes lf = v == '\n';
        crs += (v == '\r') & 1;
        lfs += lf & 1;
        lone |= lf & ~(before == '\r');
        if (++steps == 255) {
            crsSum += SumLanes(crs), lfsSum += SumLanes(lfs);
            crs = lfs = TLanes{};
            steps = 0;
        }
    }
    crsSum += SumLanes(crs), lfsSum += SumLanes(lfs);
    loneLf = loneLf || AnyLane(lone);
    return i;
}

#ifdef PLOM_LANE_BODIES
PLOM_SSE2_BODY size_t CountRunSse2(const char* p, size_t i, size_t n, int64_t& crs, int64_t& lfs, bool& loneLf) {
    return CountRunIn(p, i, n, crs, lfs, loneLf);
}
#endif

size_t CountRun(const char* p, size_t i, size_t n, int64_t& crs, int64_t& lfs, bool& loneLf) {
#ifdef PLOM_LANE_BODIES
    if (HasSse2()) return CountRunSse2(p, i, n, crs, lfs, loneLf);
#endif
    return CountRunIn(p, i, n, crs, lfs, loneLf);
}

}  // namespace

void TLineEndCount::Add(std::string_view bytes) {
    while (!bytes.empty()) {
        const int64_t room = Granule - seen_ % Granule;
        const std::string_view piece = bytes.substr(0, static_cast<size_t>(std::min<int64_t>(room, bytes.size())));
        AddPiece(piece);
        bytes.remove_prefix(piece.size());
        if (seen_ % Granule != 0 || granulesLost_) continue;
        // Called from inside a load: what cannot be kept is given up, not thrown.
        try {
            granuleCrs_.push_back(crs_);
        } catch (...) {
            granuleCrs_.clear();
            granulesLost_ = true;
        }
    }
}

void TLineEndCount::AddPiece(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t size = bytes.size();
    if (ended_) {
        seen_ += static_cast<int64_t>(size);
        return;
    }
    // The end of the text: looked for once, not in every step.
    const void* stop = std::memchr(p, plomrule::EndOfText, size);
    const size_t n = stop ? static_cast<size_t>(static_cast<const char*>(stop) - p) : size;
    size_t i = 0;
    auto scalar = [&](size_t to) {
        for (; i < to; ++i) {
            crs_ += p[i] == '\r';
            lfs_ += p[i] == '\n';
            loneLf_ = loneLf_ || (p[i] == '\n' && !(i == 0 ? afterCr_ : p[i - 1] == '\r'));
        }
    };
    scalar(std::min<size_t>(1, n));  // the byte after the last piece's
    i = CountRun(p, i, n, crs_, lfs_, loneLf_);
    scalar(n);
    if (stop) {
        ended_ = true;
        end_ = seen_ + static_cast<int64_t>(n);
    } else if (n > 0) {
        afterCr_ = p[n - 1] == '\r';
    }
    seen_ += static_cast<int64_t>(size);
}

}  // namespace plomtool
