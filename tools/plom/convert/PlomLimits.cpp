#include "tools/plom/convert/PlomLimits.h"

#include <limits>

#include "loader/Deklarace.h"

namespace convert {
namespace {

constexpr uint64_t CountLimit = std::numeric_limits<int32_t>::max();

// Element sizes in the host's 32-bit layout (contract/vexo_host.h), whatever
// this build's pointer width makes of TStrip; the limit is the loader's own.
std::string Check(uint64_t count, int64_t elementSize, const char* what) {
    if (count > CountLimit)
        return std::to_string(count) + " " + what + ": a PLOM count holds at most " + std::to_string(CountLimit);
    const int32_t longest = MaxArrayLength(elementSize);
    if (count > static_cast<uint64_t>(longest))
        return std::to_string(count) + " " + what + ": the module sizes at most " + std::to_string(longest) +
               " in one 32-bit block";
    return {};
}

}  // namespace

std::string CheckPlomCounts(const TPlomCounts& counts, int indexBase) {
    std::string why = Check(counts.Vertices, TVertex_Size, "vertices");
    // The largest index written is the vertex count - 1 + the base.
    if (why.empty() && counts.Vertices + static_cast<uint64_t>(indexBase) - 1 > CountLimit)
        why = std::to_string(counts.Vertices) + " vertices: the largest index does not fit a PLOM index";
    if (why.empty()) why = Check(counts.Triangles, TTriangle_Size, "triangles");
    if (why.empty()) why = Check(counts.Strips, TStrip_Size, "strips");
    if (why.empty()) why = Check(counts.LongestStrip, TIndex_Size, "indices in one strip");
    return why;
}

}  // namespace convert
