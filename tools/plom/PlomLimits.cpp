#include "tools/plom/PlomLimits.h"

#include <limits>

#include "loader/Deklarace.h"

namespace convert {
namespace {

constexpr uint64_t CountLimit = std::numeric_limits<int32_t>::max();
// Element sizes in the host's 32-bit layout; a strip's is fixed there at 24
// bytes, whatever this build's pointer width makes of TStrip.
constexpr uint64_t HostStripSize = 24;

std::string Check(uint64_t count, uint64_t elementSize, const char* what) {
    if (count > CountLimit)
        return std::to_string(count) + " " + what + ": a PLOM count holds at most " + std::to_string(CountLimit);
    if (count * elementSize > CountLimit)
        return std::to_string(count) + " " + what + ": the module sizes at most " +
               std::to_string(CountLimit / elementSize) + " in one 32-bit block";
    return {};
}

}  // namespace

std::string CheckPlomCounts(const TPlomCounts& counts, int indexBase) {
    std::string why = Check(counts.Vertices, sizeof(TVertex), "vertices");
    // The largest index written is the vertex count - 1 + the base.
    if (why.empty() && counts.Vertices + static_cast<uint64_t>(indexBase) - 1 > CountLimit)
        why = std::to_string(counts.Vertices) + " vertices: the largest index does not fit a PLOM index";
    if (why.empty()) why = Check(counts.Triangles, sizeof(TTriangle), "triangles");
    if (why.empty()) why = Check(counts.Strips, HostStripSize, "strips");
    if (why.empty()) why = Check(counts.LongestStrip, sizeof(int32_t), "indices in one strip");
    return why;
}

}  // namespace convert
