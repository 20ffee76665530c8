// Prints what plom convert costs (the digits alone: digits_bench): the
// stages of converting the bunny and the Stanford dragon, and whole runs of
// plom convert beside gltfpack and `assimp export` on the same inputs,
// alternated round by round, each over its whole process tree.
//   convert_bench [CACHE [CUBES]]   (default: the mesh cache of
//                            scripts/fetch-meshes.sh; the dragon:
//                            scripts/fetch-meshes.sh dragon; 30000 cubes)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/MeshCache.h"
#include "tests/support/TempFolder.h"
#include "bench/TreeRun.h"
#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/convert/import/ImportChild.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/plom/PlomWriter.h"
#include "tools/plom/convert/plom/RepeatedTriangles.h"
#include "tools/plom/convert/export/SceneExport.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/StripBuilder.h"
#include "tools/plom/convert/plom/VertexWeld.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A file that cannot be opened counts as 0 bytes. main uses that as its test for a missing mesh,
// so an empty file is treated as missing too.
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
    // Larger than the time of a real run, so the first round replaces it.
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        // Chosen at compile time by what f returns. An f returning double has timed its own part,
        // which lets it prepare input outside the clock, as the weld stage does; one with another
        // return type, or none, is timed whole.
        if constexpr (std::is_same_v<decltype(f()), double>) {
            best = std::min(best, f());
        } else {
            f();
            best = std::min(best, Seconds(start));
        }
    }
    return best;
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
            plomoutput::TPendingFiles pending;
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

// The shell's command -v takes a name in PATH as well as a full path. The text goes into a shell
// line as it is, so program must be a single plain word.
bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The dragon's ASCII PLY as a plain OBJ of the very same number texts.
bool WritePlainObj(const std::string& ply, const std::string& obj) {
    std::FILE* in = std::fopen(ply.c_str(), "rb");
    std::FILE* out = std::fopen(obj.c_str(), "wb");
    if (!in || !out) {
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        return false;
    }
    char line[512];
    long vertices = 0, faces = 0;
    while (std::fgets(line, sizeof line, in) && std::strncmp(line, "end_header", 10) != 0) {
        std::sscanf(line, "element vertex %ld", &vertices);
        std::sscanf(line, "element face %ld", &faces);
    }
    for (long v = 0; v < vertices && std::fgets(line, sizeof line, in); ++v) std::fprintf(out, "v %s", line);
    for (long f = 0; f < faces && std::fgets(line, sizeof line, in); ++f) {
        long n = 0, a = 0, b = 0, c = 0;
        if (std::sscanf(line, "%ld %ld %ld %ld", &n, &a, &b, &c) == 4 && n == 3)
            std::fprintf(out, "f %ld %ld %ld\n", a + 1, b + 1, c + 1);
    }
    std::fclose(in);
    return std::fclose(out) == 0;
}

// count separate unit cubes in a row, each an object of its own.
bool WriteCubesObj(const std::string& obj, int count) {
    std::FILE* out = std::fopen(obj.c_str(), "wb");
    if (!out) return false;
    static const int faces[12][3] = {{1, 3, 2}, {1, 4, 3}, {5, 6, 7}, {5, 7, 8}, {1, 2, 6}, {1, 6, 5},
                                     {2, 3, 7}, {2, 7, 6}, {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};
    for (int i = 0; i < count; ++i) {
        std::fprintf(out, "o cube%d\n", i);
        for (int z = 0; z < 2; ++z)
            for (int corner = 0; corner < 4; ++corner)
                std::fprintf(out, "v %d %d %d\n", 2 * i + (corner == 1 || corner == 2), corner >= 2, z);
        for (const auto& f : faces) std::fprintf(out, "f %d %d %d\n", 8 * i + f[0], 8 * i + f[1], 8 * i + f[2]);
    }
    return std::fclose(out) == 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Whole runs, each command once per round in turn so that a busy machine
// slows all alike, each measured over its whole process tree (TreeRun.h):
// plom convert on the dragon from PLY, from a plain OBJ and from GLB, and
// out of PLOM to OBJ, PLY and GLB, beside gltfpack reading the same OBJ and
// GLB and assimp exporting the same mesh; and from an OBJ of many separate
// cubes, beside gltfpack reading it.
void WholeRuns(const std::string& ply, const std::string& folder, int cubes) {
    using plombench::RunTree;
    const std::string plom = folder + "/run.plom", obj = folder + "/dragon.obj", glb = folder + "/dragon.glb",
                      binaryPly = folder + "/dragon-binary.ply", cubesObj = folder + "/cubes.obj";
    RunTree({PLOM_PROGRAM, "convert", ply, plom});
    RunTree({PLOM_PROGRAM, "convert", plom, glb});
    RunTree({PLOM_PROGRAM, "convert", plom, binaryPly});
    if (!WritePlainObj(ply, obj) || !WriteCubesObj(cubesObj, cubes)) {
        std::printf("  (the OBJ inputs cannot be written in %s: no whole runs)\n", folder.c_str());
        return;
    }
    const std::string cubesName = std::to_string(cubes) + " cubes";
    struct TCommand {
        std::string Name;
        std::vector<std::string> Words;
        std::string Yardstick;  // the command it is measured against, or empty
        std::vector<plombench::TTreeRun> Runs;
    };
    std::vector<TCommand> commands = {
        {"plom convert PLY -> PLOM", {PLOM_PROGRAM, "convert", ply, folder + "/out.plom"}, "", {}},
        {"plom convert PLY -> PLOM --digits exact",
         {PLOM_PROGRAM, "convert", ply, folder + "/out-exact.plom", "--digits", "exact"}, "", {}},
        {"plom convert OBJ -> PLOM", {PLOM_PROGRAM, "convert", obj, folder + "/obj.plom"}, "gltfpack OBJ -> GLB", {}},
        {"gltfpack OBJ -> GLB", {"gltfpack", "-i", obj, "-o", folder + "/gltfpack-obj.glb"}, "", {}},
        {"plom convert GLB -> PLOM", {PLOM_PROGRAM, "convert", glb, folder + "/glb.plom"}, "gltfpack GLB -> GLB", {}},
        {"gltfpack GLB -> GLB", {"gltfpack", "-i", glb, "-o", folder + "/gltfpack-glb.glb"}, "", {}},
        {"plom convert PLOM -> OBJ", {PLOM_PROGRAM, "convert", plom, folder + "/out.obj"}, "assimp export PLY -> OBJ",
         {}},
        {"assimp export PLY -> OBJ", {"assimp", "export", ply, folder + "/assimp.obj"}, "", {}},
        {"plom convert PLOM -> PLY", {PLOM_PROGRAM, "convert", plom, folder + "/out.ply"},
         "assimp export -fplyb (binary PLY)", {}},
        {"assimp export -fplyb (binary PLY)",
         {"assimp", "export", binaryPly, folder + "/assimp.ply", "-fplyb"}, "", {}},
        {"plom convert PLOM -> GLB", {PLOM_PROGRAM, "convert", plom, folder + "/out.glb"}, "", {}},
        {"plom convert OBJ -> PLOM, " + cubesName, {PLOM_PROGRAM, "convert", cubesObj, folder + "/cubes.plom"},
         "gltfpack OBJ -> GLB, " + cubesName, {}},
        {"gltfpack OBJ -> GLB, " + cubesName, {"gltfpack", "-i", cubesObj, "-o", folder + "/cubes.glb"}, "", {}},
    };
    const bool gltfpack = Installed("gltfpack"), assimp = Installed("assimp");
    if (!gltfpack) std::printf("  (gltfpack is not installed: scripts/setup.sh installs it)\n");
    if (!assimp) std::printf("  (assimp is not installed: scripts/setup.sh installs assimp-utils)\n");
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r)
        for (TCommand& c : commands) {
            if ((c.Words[0] == "gltfpack" && !gltfpack) || (c.Words[0] == "assimp" && !assimp)) continue;
            c.Runs.push_back(RunTree(c.Words));
        }
    std::map<std::string, double> wall, cpu, peak;
    std::printf("whole runs, %d rounds in turn, each over its whole process tree (medians; the largest peak of\n"
                "the summed resident memory):\n",
                rounds);
    std::printf("  %-46s %9s %9s %10s\n", "", "wall", "cpu", "peak");
    for (TCommand& c : commands) {
        if (c.Runs.empty()) continue;
        std::vector<double> w, u;
        long most = 0;
        bool ok = true;
        for (const plombench::TTreeRun& r : c.Runs) {
            w.push_back(r.Seconds);
            u.push_back(r.CpuSeconds);
            most = std::max(most, r.PeakKiB);
            ok = ok && r.Ok;
        }
        wall[c.Name] = Median(w);
        cpu[c.Name] = Median(u);
        peak[c.Name] = double(most) / 1024.0;
        std::printf("  %-46s %7.3f s %7.3f s %6.1f MiB%s\n", c.Name.c_str(), wall[c.Name], cpu[c.Name], peak[c.Name],
                    ok ? "" : "  (failed)");
    }
    std::printf("  ratios to the same input's yardstick (wall, cpu, peak):\n");
    for (const TCommand& c : commands)
        if (!c.Yardstick.empty() && wall.count(c.Name) && wall.count(c.Yardstick))
            std::printf("    %-44s / %-34s %5.2f %5.2f %5.2f\n", c.Name.c_str(), c.Yardstick.c_str(),
                        wall[c.Name] / wall[c.Yardstick], cpu[c.Name] / cpu[c.Yardstick],
                        peak[c.Name] / peak[c.Yardstick]);
    std::printf("  files: PLY %.1f MB, OBJ %.1f MB, GLB %.1f MB, PLOM %.1f MB (--digits exact %.1f MB), "
                "%s OBJ %.1f MB\n",
                1e-6 * double(FileSize(ply)), 1e-6 * double(FileSize(obj)), 1e-6 * double(FileSize(glb)),
                1e-6 * double(FileSize(plom)), 1e-6 * double(FileSize(folder + "/out-exact.plom")), cubesName.c_str(),
                1e-6 * double(FileSize(cubesObj)));
}

}  // namespace

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    const std::string cache = argc > 1 ? argv[1] : plomtest::MeshCache();
    const int cubes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30000;
    const std::string bunny = cache + "/bunny.ply", dragon = cache + "/dragon.ply";
    if (FileSize(bunny) == 0) {
        std::fprintf(stderr, "convert_bench: %s is missing: run scripts/fetch-meshes.sh\n", bunny.c_str());
        return 2;
    }
    const bool haveDragon = FileSize(dragon) != 0;
    if (!haveDragon)
        std::fprintf(stderr, "convert_bench: %s is missing (scripts/fetch-meshes.sh dragon): the bunny only\n",
                     dragon.c_str());

    // A folder of our own, which no one else can have or foresee; gone at the exit.
    const std::string folder = plomtest::TempFolder();
    Conversions("the bunny", bunny, folder);
    if (haveDragon) {
        Conversions("the dragon", dragon, folder);
        WholeRuns(dragon, folder, cubes);
    }
    return 0;
}
