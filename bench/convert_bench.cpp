// Prints what plom convert costs: the bit-exact digits (the quick way against
// the digit search alone, which it must match byte for byte, and plain
// printing), the stages of converting the bunny and the Stanford dragon, and
// whole runs of plom convert on the dragon beside gltfpack and `assimp
// export`, alternated round by round, with their peak memory.
//   convert_bench [CACHE]   (default: the mesh cache of scripts/fetch-meshes.sh;
//                            the dragon: scripts/fetch-meshes.sh dragon)
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "tools/plom/CheckedFile.h"
#include "tools/plom/ImportChild.h"
#include "tools/plom/PendingFiles.h"
#include "tools/plom/PlomWriter.h"
#include "tools/plom/RepeatedTriangles.h"
#include "tools/plom/SceneExport.h"
#include "tools/plom/SceneImport.h"
#include "tools/plom/ShortestReal.h"
#include "tools/plom/StripBuilder.h"
#include "tools/plom/VertexWeld.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long long FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The best of rounds runs of f; f may return the seconds of its own part.
template <class F>
double Best(int rounds, F f) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        if constexpr (std::is_same_v<decltype(f()), double>) {
            best = std::min(best, f());
        } else {
            f();
            best = std::min(best, Seconds(start));
        }
    }
    return best;
}

// Significant digits of a number's text, trailing zeros not counted.
int SignificantDigits(const char* text, int length) {
    int count = 0, last = 0;
    for (int i = 0; i < length && text[i] != 'e'; ++i) {
        if (text[i] < '0' || text[i] > '9' || (count == 0 && text[i] == '0')) continue;
        ++count;
        if (text[i] != '0') last = count;
    }
    return last;
}

// The quick way's bytes against the digit search's alone, over values of
// each kind: how many of them differ (none may).
template <class Real>
long Differing(const std::vector<Real>& values, int (*quick)(Real, char*), int (*search)(Real, char*)) {
    long differ = 0;
    char a[64], b[64];
    for (Real x : values) {
        const int n = quick(x, a), m = search(x, b);
        differ += n != m || std::memcmp(a, b, static_cast<size_t>(n)) != 0;
    }
    return differ;
}

// dragon: the dragon's coordinates as the importer gives them (may be empty).
void DigitThroughput(const std::vector<double>& dragon) {
    std::mt19937_64 rng(99);
    std::vector<double> patterns, widened, uniform;
    std::vector<float> singles;
    while (patterns.size() < 2000000) {
        const uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isnan(x)) patterns.push_back(x);
    }
    while (singles.size() < 2000000) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isnan(f)) singles.push_back(f);
    }
    for (float f : singles) widened.push_back(static_cast<double>(f));
    for (int i = 0; i < 2000000; ++i) uniform.push_back(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));

    std::printf("numbers: the quick way's bytes against the digit search alone (none may differ)\n");
    struct TSet {
        const char* Name;
        const std::vector<double>* Values;
    };
    const TSet sets[] = {{"random bit patterns", &patterns},
                         {"Singles widened", &widened},
                         {"uniform in +-1000", &uniform},
                         {"the dragon's coordinates", &dragon}};
    for (const TSet& set : sets) {
        if (set.Values->empty()) continue;
        std::printf("  %-26s %8zu Doubles, %ld differ\n", set.Name, set.Values->size(),
                    Differing(*set.Values, convert::WriteShortestDouble, convert::SearchShortestDouble));
    }
    std::printf("  %-26s %8zu Singles, %ld differ as Singles, %ld as Singles read as Doubles\n", "random bit patterns",
                singles.size(), Differing(singles, convert::WriteShortestSingle, convert::SearchShortestSingle),
                Differing(singles, convert::WriteShortestSingleAsDouble, convert::SearchShortestSingleAsDouble));

    char out[64];
    size_t sink = 0;
    std::printf("number writing (millions per second):\n");
    for (const TSet& set : sets) {
        if (set.Values->empty()) continue;
        const auto& values = *set.Values;
        auto rate = [&](auto write) {
            const double seconds = Best(3, [&] {
                for (double x : values) sink += static_cast<size_t>(write(x));
            });
            return 1e-6 * double(values.size()) / seconds;
        };
        const double quick = rate([&](double x) { return convert::WriteShortestDouble(x, out); });
        const double search = rate([&](double x) { return convert::SearchShortestDouble(x, out); });
        const double shortest = rate([&](double x) { return std::to_chars(out, out + sizeof out, x).ptr - out; });
        const double printf17 = rate([&](double x) { return std::snprintf(out, sizeof out, "%.17g", x); });
        const double asFloat =
            rate([&](double x) { return convert::WriteShortestSingleAsDouble(static_cast<float>(x), out); });
        std::printf("  %-26s quick %6.2f  search alone %6.2f  to_chars shortest %6.2f  %%.17g %6.2f"
                    "  (as Singles: %6.2f)\n",
                    set.Name, quick, search, shortest, printf17, asFloat);
    }
    if (sink == 1) std::puts("");

    // How often the loader's own conversion asks for another count of digits
    // than correct rounding's shortest (std::to_chars).
    long fewer = 0, more = 0, total = 0;
    for (double x : patterns) {
        if (!std::isfinite(x) || x == 0) continue;
        ++total;
        char c[64];
        const int n = convert::WriteShortestDouble(x, out);
        const int m = static_cast<int>(std::to_chars(c, c + sizeof c, x, std::chars_format::scientific).ptr - c);
        const int ours = SignificantDigits(out, n), correct = SignificantDigits(c, m);
        fewer += ours < correct;
        more += ours > correct;
    }
    std::printf("  of %ld random bit patterns the loader's conversion reads back %ld with one digit fewer, and\n"
                "  %ld only with one digit more, than correct rounding's shortest text\n",
                total, fewer, more);
}

// The stages of plom convert, in this process.
void Conversions(const char* label, const std::string& ply, const std::string& folder) {
    convert::TProgress progress;
    convert::TImported imported;
    std::string error;
    // As the converter reads: in a child process, the arrays back over a
    // pipe. First, with the memory freed so far given back, so that the
    // child, like the converter's, does not copy pages it shares with a big
    // parent.
    convert::TImportCeilings ceilings;
    ceilings.MaxMebibytes = convert::DefaultMaxMebibytes();
    ceilings.MaxSeconds = 3600;
    const double childRead = Best(3, [&] {
        convert::TImported fromChild;
        malloc_trim(0);
        if (!convert::ImportInChild(ply, {}, ceilings, fromChild, error, progress))
            std::fprintf(stderr, "%s\n", error.c_str());
    });
    const double read = Best(3, [&] {
        imported = convert::TImported();
        if (!convert::ImportScene(ply, {}, imported, error, progress)) std::fprintf(stderr, "%s\n", error.c_str());
    });
    const uint64_t importedVertices = imported.VertexCount();
    convert::TPlomMesh welded;
    std::vector<convert::TMeshPart> parts;
    const double weld = Best(3, [&] {
        convert::TImported copy = imported;
        welded = convert::TPlomMesh();
        const auto start = Clock::now();
        convert::WeldVertices(copy, welded);
        const double seconds = Seconds(start);
        parts = copy.Parts;
        return seconds;
    });
    double repeats = 1e30;
    for (int r = 0; r < 3; ++r) {
        convert::TPlomMesh mesh = welded;
        std::vector<convert::TMeshPart> copied = parts;
        const auto start = Clock::now();
        convert::DropRepeatedTriangles(mesh, copied);
        repeats = std::min(repeats, Seconds(start));
    }
    const std::string plom = folder + "/bench.plom", plomFloat = folder + "/bench-float.plom";
    double write[2] = {0, 0};
    for (int d = 0; d < 2; ++d)
        write[d] = Best(3, [&] {
            std::FILE* f = std::fopen((d ? plomFloat : plom).c_str(), "wb");
            convert::WritePlom(welded, 0, f, progress, d ? convert::TDigits::Float : convert::TDigits::Exact);
            std::fclose(f);
        });
    convert::TPlomMesh stripped = welded;
    const double strips = Best(1, [&] { convert::BuildStrips(stripped, parts, true, progress); });

    // The module's own load of either file, and each export from a checked
    // load (plom check's, with its diagnostic on failure).
    double load[2] = {0, 0};
    for (int d = 0; d < 2; ++d)
        load[d] = Best(3, [&] {
            TTriStrips* model = CreateTriStrips();
            ReadTriStripFile(d ? plomFloat : plom, *model);
            ReleaseTriStrips(model);
        });
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(plom, {TLineReader::DefaultBlockSize, false});
    const TTriStrips* model = checked.Model.get();
    std::map<std::string, double> exports;
    for (const char* ext : {"obj", "ply", "glb"})
        exports[ext] = Best(3, [&] {
            convert::TPendingFiles pending;
            convert::TExportCounts counts;
            std::string errorFile;
            convert::ExportModel(*model, std::vector<bool>(size_t(model->StripCount)), convert::TExportChoice{}, folder + "/bench." + ext,
                                 *convert::FindExportFormat(ext), pending, counts, error, errorFile, progress);
            pending.Commit(errorFile, error);
        });

    std::printf("%s: %llu vertices read, %llu after the weld, %llu triangles\n", label,
                static_cast<unsigned long long>(importedVertices),
                static_cast<unsigned long long>(welded.VertexCount()),
                static_cast<unsigned long long>(welded.TriangleCount()));
    std::printf("  PLY -> PLOM: read (assimp) %7.1f ms  weld %6.1f ms  write exact %7.1f ms  float %7.1f ms"
                "  strips %7.1f ms\n",
                1e3 * read, 1e3 * weld, 1e3 * write[0], 1e3 * write[1], 1e3 * strips);
    // The child's pages are all new, the in-process reads reuse the last
    // one's: the difference is mostly those first touches, which a fresh
    // converter pays either way.
    std::printf("  the read in a child process %7.1f ms  repeated triangles found %6.1f ms\n", 1e3 * childRead,
                1e3 * repeats);
    std::printf("  PLOM files: exact %.1f MB, the module loads it in %.1f ms; float %.1f MB, %.1f ms\n",
                1e-6 * double(FileSize(plom)), 1e3 * load[0], 1e-6 * double(FileSize(plomFloat)), 1e3 * load[1]);
    std::printf("  out of PLOM (after the load): OBJ %7.1f ms  PLY %7.1f ms  GLB %7.1f ms\n", 1e3 * exports["obj"],
                1e3 * exports["ply"], 1e3 * exports["glb"]);
}

// One run of a program: its wall time and peak resident memory. The peak is
// measured by /usr/bin/time, a small process of its own: a child of this one
// would carry this process's peak into its own count.
struct TRun {
    double Seconds = 0;
    long PeakKiB = 0;
    bool Ok = false;
};

TRun Run(const std::vector<std::string>& command, const std::string& folder) {
    const std::string peakFile = folder + "/peak.txt";
    std::vector<std::string> words = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.Seconds = Seconds(start);
        run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (std::FILE* f = std::fopen(peakFile.c_str(), "r")) {
            if (std::fscanf(f, "%ld", &run.PeakKiB) != 1) run.PeakKiB = 0;
            std::fclose(f);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Whole runs on the dragon, each command once per round in turn, so that a
// busy machine slows all alike; the best and the median of the rounds.
void WholeRuns(const std::string& ply, const std::string& folder) {
    const std::string plom = folder + "/run.plom", obj = folder + "/dragon.obj";
    Run({PLOM_PROGRAM, "convert", ply, plom}, folder);
    Run({PLOM_PROGRAM, "convert", plom, obj}, folder);  // gltfpack's input: the same mesh as OBJ
    struct TCommand {
        const char* Name;
        std::vector<std::string> Words;
        std::vector<TRun> Runs;
    };
    std::vector<TCommand> commands = {
        {"plom convert PLY -> PLOM", {PLOM_PROGRAM, "convert", ply, folder + "/out.plom"}, {}},
        {"plom convert PLY -> PLOM --digits exact",
         {PLOM_PROGRAM, "convert", ply, folder + "/out-exact.plom", "--digits", "exact"}, {}},
        {"gltfpack OBJ -> GLB", {"gltfpack", "-i", obj, "-o", folder + "/gltfpack.glb"}, {}},
        {"plom convert PLOM -> OBJ", {PLOM_PROGRAM, "convert", plom, folder + "/out.obj"}, {}},
        {"assimp export PLY -> OBJ", {"assimp", "export", ply, folder + "/assimp.obj"}, {}},
        {"plom convert PLOM -> GLB", {PLOM_PROGRAM, "convert", plom, folder + "/out.glb"}, {}},
    };
    const bool gltfpack = Installed("gltfpack"), assimp = Installed("assimp");
    if (!Installed("/usr/bin/time")) {
        std::printf("  (/usr/bin/time is missing: scripts/setup.sh installs it; no whole runs)\n");
        return;
    }
    if (!gltfpack) std::printf("  (gltfpack is not installed: scripts/setup.sh installs it)\n");
    if (!assimp) std::printf("  (assimp is not installed: scripts/setup.sh installs assimp-utils)\n");
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r)
        for (TCommand& c : commands) {
            if ((c.Words[0] == "gltfpack" && !gltfpack) || (c.Words[0] == "assimp" && !assimp)) continue;
            c.Runs.push_back(Run(c.Words, folder));
        }
    std::map<std::string, double> best, peaks;
    std::printf("whole runs on the dragon, %d rounds in turn (best, median, largest peak memory):\n", rounds);
    for (TCommand& c : commands) {
        if (c.Runs.empty()) continue;
        std::vector<double> t;
        long peak = 0;
        bool ok = true;
        for (const TRun& r : c.Runs) {
            t.push_back(r.Seconds);
            peak = std::max(peak, r.PeakKiB);
            ok = ok && r.Ok;
        }
        std::sort(t.begin(), t.end());
        best[c.Name] = t.front();
        std::printf("  %-42s %7.3f s %7.3f s %8.1f MiB%s\n", c.Name, t.front(), t[t.size() / 2], double(peak) / 1024.0,
                    ok ? "" : "  (failed)");
        peaks[c.Name] = double(peak) * 1024.0;
    }
    auto ratio = [&](const char* a, const char* b) {
        return best.count(a) && best.count(b) ? best[a] / best[b] : 0.0;
    };
    std::printf("  PLY -> PLOM / gltfpack OBJ -> GLB:        %.2f (goal <= 1.0)\n",
                ratio("plom convert PLY -> PLOM", "gltfpack OBJ -> GLB"));
    std::printf("  PLOM -> OBJ / assimp export PLY -> OBJ:   %.2f (goal <= 0.25)\n",
                ratio("plom convert PLOM -> OBJ", "assimp export PLY -> OBJ"));
    std::printf("  peak memory: PLY -> PLOM %.1f x the PLY (goal <= 5), PLOM -> GLB %.1f x the PLOM (goal <= 5)\n",
                peaks["plom convert PLY -> PLOM"] / double(FileSize(ply)),
                peaks["plom convert PLOM -> GLB"] / double(FileSize(plom)));
    std::printf("  files: PLY %.1f MB, PLOM %.1f MB, PLOM with --digits exact %.1f MB\n",
                1e-6 * double(FileSize(ply)), 1e-6 * double(FileSize(plom)),
                1e-6 * double(FileSize(folder + "/out-exact.plom")));
}

// The dragon's coordinates as the importer gives them, for the digit check.
std::vector<double> DragonCoordinates(const std::string& ply) {
    convert::TProgress progress;
    convert::TImported imported;
    std::string error;
    if (!convert::ImportScene(ply, {}, imported, error, progress)) return {};
    return std::vector<double>(imported.Positions.begin(), imported.Positions.end());
}

std::string Cache() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    return (cache ? std::string(cache) : std::string(home ? home : "/tmp") + "/.cache") + "/plom-meshes";
}

}  // namespace

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    const std::string cache = argc > 1 ? argv[1] : Cache();
    const std::string bunny = cache + "/bunny.ply", dragon = cache + "/dragon.ply";
    if (FileSize(bunny) == 0) {
        std::fprintf(stderr, "convert_bench: %s is missing: run scripts/fetch-meshes.sh\n", bunny.c_str());
        return 2;
    }
    const bool haveDragon = FileSize(dragon) != 0;
    if (!haveDragon)
        std::fprintf(stderr, "convert_bench: %s is missing (scripts/fetch-meshes.sh dragon): the bunny only\n",
                     dragon.c_str());
    DigitThroughput(haveDragon ? DragonCoordinates(dragon) : std::vector<double>());

    const std::string folder = "/tmp/plom-convert-bench-" + std::to_string(getpid());
    std::system(("mkdir -p '" + folder + "'").c_str());
    Conversions("the bunny", bunny, folder);
    if (haveDragon) {
        Conversions("the dragon", dragon, folder);
        WholeRuns(dragon, folder);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
