// Prints what plom.exe convert of the Stanford dragon costs under Wine
// against the native plom convert of the same file: both in turn round by
// round, each over its whole process tree (TreeRun.h: the wall time until
// the command ends, the CPU time of every process, the import child's too,
// and the peak of their summed resident memory), medians; and whether the
// two wrote the same bytes. Run inside a Wine session, whose server stays
// up between the runs as a user's does (scripts/wine-session.sh):
//   wine_convert_bench PLOM_EXE [CACHE [ROUNDS]]   (CACHE empty: the mesh cache of
//                            scripts/fetch-meshes.sh; 7 rounds)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/TreeRun.h"
#include "tests/support/MeshCache.h"
#include "tests/support/TempFolder.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The path as Wine's drive Z: names it.
std::string WinePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

struct TRuns {
    std::vector<double> Wall, Cpu;
    long PeakKiB = 0;
    bool Ok = true;
    void Add(const plombench::TTreeRun& r) {
        Wall.push_back(r.Seconds);
        Cpu.push_back(r.CpuSeconds);
        PeakKiB = std::max(PeakKiB, r.PeakKiB);
        Ok = Ok && r.Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wine_convert_bench PLOM_EXE [CACHE [ROUNDS]]\n");
        return 64;
    }
    if (!std::getenv("WINEPREFIX")) {
        std::fprintf(stderr, "wine_convert_bench: no Wine session (source scripts/wine-session.sh; wine_session_start BUILD)\n");
        return 64;
    }
    const std::string exe = argv[1];
    const std::string cache = argc > 2 && *argv[2] ? argv[2] : plomtest::MeshCache();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const std::string ply = cache + "/dragon.ply";
    if (Bytes(ply).empty()) {
        std::fprintf(stderr, "wine_convert_bench: %s is missing: run scripts/fetch-meshes.sh dragon\n", ply.c_str());
        return 2;
    }
    const std::string folder = plomtest::TempFolder();
    const std::string native = folder + "/native.plom", wine = folder + "/wine.plom";
    const std::vector<std::string> nativeRun = {PLOM_PROGRAM, "convert", ply, native};
    const std::vector<std::string> wineRun = {"wine", exe, "convert", WinePath(ply), WinePath(wine)};
    // Once each first: the files in the system's cache, Wine's server up.
    plombench::RunTree(nativeRun);
    plombench::RunTree(wineRun);
    TRuns n, w;
    for (int r = 0; r < rounds; ++r) {
        n.Add(plombench::RunTree(nativeRun));
        w.Add(plombench::RunTree(wineRun));
    }
    const bool same = Bytes(native) == Bytes(wine) && !Bytes(native).empty();
    std::printf("convert dragon.ply dragon.plom, %d rounds in turn, each over its whole process tree (medians;\n"
                "the largest peak of the summed resident memory):\n",
                rounds);
    std::printf("  %-34s %8s %8s %10s\n", "", "wall", "cpu", "peak");
    std::printf("  %-34s %6.3f s %6.3f s %6.1f MiB%s\n", "plom convert (native)", Median(n.Wall), Median(n.Cpu),
                double(n.PeakKiB) / 1024, n.Ok ? "" : "  (failed)");
    std::printf("  %-34s %6.3f s %6.3f s %6.1f MiB%s\n", "plom.exe convert (Wine)", Median(w.Wall), Median(w.Cpu),
                double(w.PeakKiB) / 1024, w.Ok ? "" : "  (failed)");
    std::printf("  Wine / native: wall %.2f, cpu %.2f; the same bytes: %s\n", Median(w.Wall) / Median(n.Wall),
                Median(w.Cpu) / Median(n.Cpu), same ? "yes" : "NO");
    return same && n.Ok && w.Ok ? 0 : 1;
}
