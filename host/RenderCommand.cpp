// The render command over the drawing library of host/render.
#include "host/RenderCommand.h"

#include <cstdio>
#include <cstring>

#include "host/render/Render.h"

// Gives 2 for a bad command line, 1 when the drawing fails and 0 on success. All options are
// parsed before drawing starts, so a bad one stops the command first.
int RenderRecord(const void* record, int argc, char** argv) {
    // argv: OUT.png [--size WxH] [--view iso|top|front|side] [--index-base 0|1|auto]
    if (argc < 1) {
        std::fprintf(stderr, "render: no output file\n");
        return 2;
    }
    render::RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        // An option in last place has no value; no branch below then matches, ok stays false and
        // it is refused like an unknown name.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = false;
        if (value && std::strcmp(argv[i], "--size") == 0)
            ok = render::ParseSize(value, options.Width, options.Height);
        else if (value && std::strcmp(argv[i], "--view") == 0)
            ok = render::ParseView(value, options.view);
        else if (value && std::strcmp(argv[i], "--index-base") == 0)
            ok = render::ParseIndexBase(value, options.indexBase);
        if (!ok) {
            std::fprintf(stderr, "render: bad option %s %s\n", argv[i], value ? value : "");
            return 2;
        }
        // Steps over the value, so with the loop's own step i goes 1, 3, 5.
        ++i;
    }
    const render::RenderResult result = render::RenderTriStrips(record, options, argv[0]);
    if (!result.Ok) {
        std::fprintf(stderr, "render: %s\n", result.Error.c_str());
        return 1;
    }
    // Prints the base actually used, which tells the user what "auto" came to.
    std::printf("rendered %s (%dx%d, index base %d, %lld indices skipped)\n", argv[0], options.Width,
                options.Height, result.IndexBaseUsed, result.SkippedIndices);
    return 0;
}
