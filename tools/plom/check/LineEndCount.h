#pragma once
// The CRs and LFs of a text up to its end (the end-of-text byte or the end of the bytes),
// and whether an LF follows no CR: counted block by block as the bytes
// arrive, sixteen bytes a step, since the common file is large and has no
// such LF at all. Told the whole text, it says whether every line ends in
// CR LF without looking at the text again, and how many CRs stand before
// each granule of it, so that the CRs of a stretch are counted from its ends.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plomtool {

class TLineEndCount {
public:
    // The next bytes of the text, in order.
    void Add(std::string_view bytes);

    int64_t Crs() const { return crs_; }
    int64_t Lfs() const { return lfs_; }
    bool LoneLf() const { return loneLf_; }
    // The offset of the text's end: its end-of-text byte, or all the bytes told.
    int64_t End() const { return ended_ ? end_ : seen_; }

    static constexpr int64_t Granule = 65536;
    // The CRs of the text before offset k * Granule, for k up to Granules()
    // (0 where memory ran out for them).
    int64_t Granules() const { return static_cast<int64_t>(granuleCrs_.size()); }
    int64_t CrsBeforeGranule(int64_t k) const { return granuleCrs_[static_cast<size_t>(k)]; }

private:
    void AddPiece(std::string_view bytes);
    std::vector<int64_t> granuleCrs_ = {0};
    bool granulesLost_ = false;
    int64_t crs_ = 0, lfs_ = 0;
    bool loneLf_ = false;
    bool ended_ = false;  // the end-of-text byte came: nothing after it counts
    bool afterCr_ = false;  // the byte before the next one told is a CR
    int64_t end_ = 0;
    int64_t seen_ = 0;
};

}  // namespace plomtool
