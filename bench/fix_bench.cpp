// The repair of the commonest broken file, one whose every line ends in LF
// alone, on the Stanford dragon: `plom fix` of it and `plom check` of it
// beside `plom check` of the same file with CR LF, in turn round by round,
// each over its whole process tree (TreeRun.h).
//   build/native/bench/fix_bench [CACHE]   (the dragon: scripts/fetch-meshes.sh dragon)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/MeshCache.h"
#include "tests/support/TempFolder.h"
#include "bench/TreeRun.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The file with each CR LF made LF; false when it cannot be read or written.
bool WithLoneLfs(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    if (text.empty()) return false;
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    std::ofstream out(to, std::ios::binary);
    out.write(lf.data(), static_cast<std::streamsize>(lf.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dragon = (argc > 1 ? argv[1] : plomtest::MeshCache()) + "/dragon.ply";
    if (!std::ifstream(dragon)) {
        std::fprintf(stderr, "fix_bench: %s is missing: run scripts/fetch-meshes.sh dragon\n", dragon.c_str());
        return 2;
    }
    // A folder of our own, which no one else can have or foresee; gone at the exit.
    const std::string folder = plomtest::TempFolder();
    const std::string crlf = folder + "/dragon.plom", lf = folder + "/dragon-lf.plom", out = folder + "/out.plom";
    if (!plombench::RunTree({PLOM_PROGRAM, "convert", dragon, crlf}).Ok || !WithLoneLfs(crlf, lf)) {
        std::fprintf(stderr, "fix_bench: cannot make the dragon's PLOM in %s\n", folder.c_str());
        return 1;
    }
    struct TCase {
        const char* Name;
        std::vector<std::string> Command;
        bool Ok;  // exits with 0
    };
    // check of the LF-only file fails (its header reads as one line): status 2.
    const std::vector<TCase> cases = {
        {"plom check dragon.plom (CR LF)", {PLOM_PROGRAM, "check", crlf}, true},
        {"plom check dragon-lf.plom (LF alone)", {PLOM_PROGRAM, "check", lf}, false},
        {"plom fix dragon-lf.plom -o out.plom", {PLOM_PROGRAM, "fix", lf, "-o", out}, true},
    };
    std::map<std::string, std::vector<double>> wall, cpu, peak;
    const int rounds = 7;
    bool failed = false;
    for (int r = 0; r < rounds; ++r)
        for (const TCase& c : cases) {
            std::remove(out.c_str());
            const plombench::TTreeRun run = plombench::RunTree(c.Command);
            failed = failed || run.Ok != c.Ok;
            wall[c.Name].push_back(run.Seconds);
            cpu[c.Name].push_back(run.CpuSeconds);
            peak[c.Name].push_back(double(run.PeakKiB) / 1024);
        }
    std::printf("the dragon's PLOM, %d rounds in turn, each over its whole process tree (medians):\n", rounds);
    const std::string base = cases[0].Name;
    for (const TCase& c : cases)
        std::printf("  %-40s wall %.3f s  CPU %.3f s (%.2fx the CR LF check)  peak %.0f MiB (%.2fx)\n", c.Name,
                    Median(wall[c.Name]), Median(cpu[c.Name]), Median(cpu[c.Name]) / Median(cpu[base]),
                    Median(peak[c.Name]), Median(peak[c.Name]) / Median(peak[base]));
    std::printf("  goals: the fix at most 2.50x the CPU and 1.50x the peak of the CR LF check\n");
    if (failed) std::fprintf(stderr, "fix_bench: a command did not end as it should\n");
    return failed ? 1 : 0;
}
