// Built when the drawing library is not part of the build.
#include "host/RenderCommand.h"

#include <cstdio>

int RenderRecord(const void*, int, char**) {
    std::fprintf(stderr, "render: this build has no renderer\n");
    return 2;
}
