// Prints what each phase of plom.exe convert X.ply X.plom costs in the
// Windows build (under Wine, where it runs on Linux), best of ROUNDS: the
// import in the child (its start, its read, the scene coming back), the same
// read in this process, the weld, the writing, the check of the written
// file and the module's own load of it.
//   convert_phases.exe MODEL.ply FOLDER [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/convert/import/ImportChild.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/PlomWriter.h"
#include "tools/plom/convert/plom/VertexWeld.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

template <class F>
double Best(int rounds, F f) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // plom.exe's start: this program is its own import child too.
    SetFpuControlWord(ModuleFpuControlWord);
    convert::RunImportChildIfAsked(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: convert_phases.exe MODEL.ply FOLDER [ROUNDS]\n");
        return 64;
    }
    const std::string model = argv[1], plom = std::string(argv[2]) + "\\phases.plom";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    convert::TProgress progress;
    std::string error;
    convert::TImportCeilings ceilings;
    ceilings.MaxMebibytes = convert::DefaultMaxMebibytes();
    ceilings.MaxSeconds = 3600;
    convert::TImported imported;
    const double child = Best(rounds, [&] {
        imported = convert::TImported();
        if (!convert::ImportInChild(model, {}, ceilings, imported, error, progress))
            std::fprintf(stderr, "%s\n", error.c_str());
    });
    const double read = Best(rounds, [&] {
        convert::TImported here;
        if (!convert::ImportScene(model, {}, here, error, progress)) std::fprintf(stderr, "%s\n", error.c_str());
    });
    convert::TPlomMesh mesh;
    const double weld = Best(rounds, [&] {
        convert::TImported copy = imported;
        mesh = convert::TPlomMesh();
        convert::WeldVertices(copy, mesh);
    });
    const double write = Best(rounds, [&] {
        std::FILE* f = std::fopen(plom.c_str(), "wb");
        convert::WritePlom(mesh, 0, f, progress);
        std::fclose(f);
    });
    const double check = Best(rounds, [&] { plomtool::LoadAndCheck(plom); });
    const double load = Best(rounds, [&] {
        TTriStrips* loaded = CreateTriStrips();
        ReadTriStripFile(plom, *loaded);
        ReleaseTriStrips(loaded);
    });
    DeleteFileA(plom.c_str());
    std::printf("%s: %llu vertices, %llu triangles; best of %d, ms\n", model.c_str(),
                static_cast<unsigned long long>(mesh.VertexCount()),
                static_cast<unsigned long long>(mesh.TriangleCount()), rounds);
    std::printf("  import in the child %7.1f  (the read alone, here %7.1f: the child's start and the scene's way back %7.1f)\n",
                1e3 * child, 1e3 * read, 1e3 * (child - read));
    std::printf("  weld %7.1f  write %7.1f  check of the written file %7.1f  (the module's load alone %7.1f)\n",
                1e3 * weld, 1e3 * write, 1e3 * check, 1e3 * load);
    return 0;
}
