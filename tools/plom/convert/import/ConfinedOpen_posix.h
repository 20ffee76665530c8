#pragma once
// The two ways a reference is resolved beneath a folder on Linux: the
// kernel's (openat2 with RESOLVE_BENEATH) and, for kernels without it, by
// hand, a component at a time. Both keep the rules of ConfinedOpen.h.
#include <string>

#include "tools/plom/convert/import/ConfinedOpen.h"

namespace convert {

enum class TResolver { Kernel, ByHand };

// Opens reference beneath the folder folderFd stands for (any descriptor of
// it, O_PATH will do); fd receives the file open for reading. Kernel says
// Failed with the reason "unsupported" when the kernel has no openat2.
TConfinedOutcome OpenBeneath(int folderFd, const std::string& reference, TResolver resolver, int& fd,
                             std::string& reason);

}  // namespace convert
