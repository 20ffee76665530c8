// The module's own load of one PLOM file, timed in process: prints the
// seconds of each of ROUNDS loads, one a line. For the Python package's
// benchmark (bench/python_bench.py), which compares plom.read with it.
//   load_timer FILE [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_timer FILE [ROUNDS]\n");
        return 64;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    SetFpuControlWord(ModuleFpuControlWord);
    for (int r = 0; r < rounds; ++r) {
        TTriStrips* model = CreateTriStrips();
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = ReadTriStripFile(argv[1], *model);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ReleaseTriStrips(model);
        if (code != 0) {
            std::fprintf(stderr, "%s: does not load (code %d)\n", argv[1], code);
            return 2;
        }
        std::printf("%.6f\n", seconds);
    }
    return 0;
}
