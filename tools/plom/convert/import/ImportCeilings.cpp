// The ceilings of the import child, the same whatever starts it.
#include "tools/plom/convert/import/ImportChild.h"

#include <algorithm>

namespace convert {

uint64_t SecondsPerSize(uint64_t bytes) { return (bytes + (1 << 20) - 1) / (1 << 20); }

uint64_t DefaultMaxSeconds(uint64_t inputBytes) { return std::min(10 + SecondsPerSize(inputBytes), MostDefaultSeconds); }

// Each file by the furthest byte read from it: opened again, or read again,
// it adds nothing.
uint64_t TTimeCeiling::Read(const plomoutput::TFileId& file, uint64_t bytesRead) {
    if (!ceilings_.GrowWithFiles) return seconds_;
    uint64_t& furthest = reached_[file];
    furthest = std::max(furthest, bytesRead);
    uint64_t grown = ceilings_.MaxSeconds;
    for (const auto& [named, bytes] : reached_) grown += SecondsPerSize(bytes);
    seconds_ = std::min(grown, std::max(ceilings_.MaxSeconds, MostDefaultSeconds));
    return seconds_;
}

}  // namespace convert
