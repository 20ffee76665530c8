// Prints what our OBJ, PLY and STL readers give and cost: how many of the
// Stanford dragon's coordinates each reader (ours, assimp's) reads other
// than as the nearest float to their text (strtof, which rounds correctly),
// and whole runs of `plom convert X X.plom` beside `gltfpack -i X` on the
// same OBJ or GLB, alternated round by round, over the whole process tree
// (the import child included): wall time, CPU of every process, the peak of
// their summed resident memory, sampled every millisecond. The OBJs: the
// dragon's (its PLY's numbers as they are written), a grid of 5,000,000
// triangles, and 100,000 cubes, each an object of its own; the GLBs: the
// dragon and the grid again.
//   reader_bench [CACHE] [ROUNDS] [obj|glb]  (default: the mesh cache of
//                            scripts/fetch-meshes.sh; 5; both kinds)
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/MeshCache.h"
#include "tools/plom/convert/import/SceneImport.h"

// Everything starts from the dragon's PLY, whose coordinates ReadDragon keeps as text: the same
// digits go into the OBJ and, through strtof, give the reference floats that CountOff holds each
// reader to. ObjCases and GlbCases write one input at a time into a temporary folder and hand it
// to Compare, which has Measure start the two programs in turn and poll /proc until each ends.
// Files are the only link between the writers and the programs measured. Each case removes its own
// files, since main ends with an rmdir that needs the folder empty.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The dragon's vertex texts, three a vertex, and its faces, from its PLY.
bool ReadDragon(const std::string& path, std::vector<std::string>& texts, std::vector<uint32_t>& faces) {
    std::ifstream in(path);
    std::string line;
    uint64_t vertices = 0, count = 0;
    // Only the vertex line of the header matches the pattern, so the count of any other element
    // leaves vertices alone. A file that can't be opened ends the loop at once with vertices at 0,
    // which makes the result false.
    while (std::getline(in, line) && line != "end_header")
        if (std::sscanf(line.c_str(), "element vertex %lu", &count) == 1) vertices = count;
    for (uint64_t v = 0; v < vertices && std::getline(in, line); ++v) {
        std::istringstream words(line);
        // The first three words of a vertex line are its x, y and z; further properties on the
        // line are ignored. The words stay text because a conversion here would lose the digits
        // that the comparison is about.
        for (int k = 0; k < 3; ++k) {
            std::string w;
            words >> w;
            texts.push_back(w);
        }
    }
    while (std::getline(in, line)) {
        std::istringstream words(line);
        uint32_t n, a, b, c;
        // Polygons other than triangles are skipped, and the list is flat: corners 3t to 3t + 2
        // belong to triangle t.
        if (words >> n >> a >> b >> c && n == 3) faces.insert(faces.end(), {a, b, c});
    }
    return vertices > 0 && texts.size() == vertices * 3;
}

// Comparing bits is stricter than ==: 0 and -0 count as different, while a NaN equals another with
// the same bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A failed import is printed and returns false, and CountOff then goes on with the next reader
// instead of ending the run. Normals are left out because only positions and triangles are
// compared.
bool Import(const std::string& path, bool assimp, convert::TImported& out) {
    convert::TImportOptions o;
    o.Normals = convert::NormalsMode::None;
    o.UseAssimp = assimp;
    convert::TProgress progress;
    std::string error;
    if (convert::ImportScene(path, o, out, error, progress)) return true;
    std::printf("  %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// Coordinates not the nearest float to their text: the PLY's vertices are
// in file order; the OBJ's are reached through the faces' corners.
void CountOff(const std::string& ply, const std::string& obj, const std::vector<std::string>& texts,
              const std::vector<uint32_t>& faces) {
    std::vector<float> want(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) want[i] = std::strtof(texts[i].c_str(), nullptr);
    std::printf("coordinates other than the nearest float to their text (of %zu):\n", texts.size());
    for (bool assimp : {false, true}) {
        convert::TImported m;
        if (!Import(ply, assimp, m)) continue;
        size_t off = 0;
        // Entry i of both arrays is the same coordinate, so no lookup is needed; the comparison
        // runs to the end of the shorter array.
        for (size_t i = 0; i < want.size() && i < m.Positions.size(); ++i) off += SameBits(want[i], m.Positions[i]) ? 0 : 1;
        std::printf("  dragon.ply, %-6s %zu\n", assimp ? "assimp" : "ours", off);
    }
    for (bool assimp : {false, true}) {
        convert::TImported m;
        if (!Import(obj, assimp, m)) continue;
        size_t off = 0;
        // A vertex is shared by several corners but must count once, so its first corner settles
        // it. Vertices that no face uses are never looked at.
        std::vector<bool> seen(want.size() / 3);
        // A reader may renumber the vertices of an OBJ, so corner c of the file is matched with
        // corner c of the import, which relies on triangles and corners keeping their order. If
        // faces[c] is 7 and m.Triangles[c] is 2, want[21] to want[23] are compared with
        // m.Positions[6] to m.Positions[8].
        for (size_t c = 0; c < faces.size() && c < m.Triangles.size(); ++c) {
            if (seen[faces[c]]) continue;
            seen[faces[c]] = true;
            for (int k = 0; k < 3; ++k)
                off += SameBits(want[size_t(faces[c]) * 3 + k], m.Positions[size_t(m.Triangles[c]) * 3 + k]) ? 0 : 1;
        }
        std::printf("  dragon.obj, %-6s %zu\n", assimp ? "assimp" : "ours", off);
    }
}

void WriteDragonObj(const std::string& path, const std::vector<std::string>& texts, const std::vector<uint32_t>& faces) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t v = 0; v < texts.size(); v += 3)
        std::fprintf(f, "v %s %s %s\n", texts[v].c_str(), texts[v + 1].c_str(), texts[v + 2].c_str());
    // OBJ counts vertices from 1 and the PLY from 0, hence the + 1 on each corner.
    for (size_t t = 0; t < faces.size(); t += 3) std::fprintf(f, "f %u %u %u\n", faces[t] + 1, faces[t + 1] + 1, faces[t + 2] + 1);
    std::fclose(f);
}

void WriteGrid(const std::string& path, int n) {  // 2 n^2 triangles
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The fixed seed makes every run write the same file. GridArrays repeats this seed and the
    // order of the loops to get the same heights, so a change here has to be made there too.
    std::mt19937 random(7);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            std::fprintf(f, "v %.7g %.7g %.7g\n", double(i) / n, double(j) / n,
                         0.05 * std::sin(i * 0.1) * std::cos(j * 0.13) + random() * 1e-14);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a is the 1-based number of the cell's first vertex, and the next row starts n + 1
            // later. With n = 2, j = 1, i = 0, a is 4 and the cell becomes triangles 4 5 8 and 4 8
            // 7, split along the diagonal 4 to 8.
            const int a = j * (n + 1) + i + 1;
            std::fprintf(f, "f %d %d %d\nf %d %d %d\n", a, a + 1, a + n + 2, a, a + n + 2, a + n + 1);
        }
    std::fclose(f);
}

void WriteCubes(const std::string& path, int count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    static const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                     {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {3, 0, 4}, {3, 4, 7}};
    for (int c = 0; c < count; ++c) {
        std::fprintf(f, "o cube%d\n", c);
        // Cubes of side 1 stand 2 apart, 100 along x, 100 along y, then a new layer in z, so none
        // touch. Cube 12345 starts at x = 90, y = 46, z = 2, before the small shift in x that
        // varies the digits.
        const double x = (c % 100) * 2.0, y = (c / 100 % 100) * 2.0, z = (c / 10000) * 2.0;
        for (const auto& p : corners) std::fprintf(f, "v %.7g %.7g %.7g\n", x + p[0] + c * 1e-7, y + p[1], z + p[2]);
        // Negative OBJ indices count back from the latest vertex: corner 0 becomes -8 and corner 7
        // becomes -1. They reach the right cube only because its eight vertices are written just
        // before its faces.
        for (const auto& t : faces) std::fprintf(f, "f %d %d %d\n", t[0] - 8, t[1] - 8, t[2] - 8);
    }
    std::fclose(f);
}

// A GLB of positions and triangles, as a glTF exporter writes one: one
// buffer, a view for each.
void WriteGlb(const std::string& path, const std::vector<float>& positions, const std::vector<uint32_t>& faces) {
    // glTF requires the bounds of the POSITION accessor. The positions must not be empty, or the
    // infinities would be printed into the JSON, which has no number for them.
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < positions.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], positions[i]);
        high[i % 3] = std::max(high[i % 3], positions[i]);
    }
    // Sizes in bytes. p is both the length of the first view and the offset of the second; it is a
    // multiple of 4, so the indices start aligned and the binary chunk needs no padding.
    const size_t p = positions.size() * 4, f = faces.size() * 4;
    char json[2048];
    std::snprintf(json, sizeof json,
                  "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
                  "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
                  "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\","
                  "\"min\":[%.9g,%.9g,%.9g],\"max\":[%.9g,%.9g,%.9g]},"
                  "{\"bufferView\":1,\"componentType\":5125,\"count\":%zu,\"type\":\"SCALAR\"}],"
                  "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu,\"target\":34962},"
                  "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34963}],"
                  "\"buffers\":[{\"byteLength\":%zu}]}",
                  positions.size() / 3, double(low[0]), double(low[1]), double(low[2]), double(high[0]),
                  double(high[1]), double(high[2]), faces.size(), p, p, f, p + f);
    // A GLB chunk must end on a multiple of 4 bytes, and the JSON chunk is padded with blanks.
    // This has to come before head is filled, which records the padded length.
    std::string text = json;
    while (text.size() % 4) text += ' ';
    // The total length adds the 12-byte header, 8 bytes ahead of each of the two chunks, and both
    // contents. These lengths are 32-bit, so the whole file must stay under 4 GiB; the large grid
    // takes about 90 MB.
    const uint32_t head[5] = {0x46546C67, 2, uint32_t(12 + 8 + text.size() + 8 + p + f), uint32_t(text.size()), 0x4E4F534A};
    const uint32_t bin[2] = {uint32_t(p + f), 0x004E4942};
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(head, 4, 5, out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fwrite(bin, 4, 2, out);
    std::fwrite(positions.data(), 4, positions.size(), out);
    std::fwrite(faces.data(), 4, faces.size(), out);
    std::fclose(out);
}

// The grid of WriteGrid as floats, for its GLB.
void GridArrays(int n, std::vector<float>& positions, std::vector<uint32_t>& faces) {
    std::mt19937 random(7);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            positions.insert(positions.end(), {float(double(i) / n), float(double(j) / n),
                                               float(0.05 * std::sin(i * 0.1) * std::cos(j * 0.13) + random() * 1e-14)});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The same cells and diagonals as in WriteGrid, but counted from 0, as glTF indices
            // are.
            const uint32_t a = uint32_t(j * (n + 1) + i);
            faces.insert(faces.end(), {a, a + 1, a + uint32_t(n) + 2, a, a + uint32_t(n) + 2, a + uint32_t(n) + 1});
        }
}

// The processes below root, root included.
void Tree(pid_t root, std::vector<pid_t>& out) {
    // The kernel lists children under the thread that started them, so the children file of every
    // thread is read. A process that ends during the walk just stays in the list without children.
    out.push_back(root);
    const std::string tasks = "/proc/" + std::to_string(root) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream children(tasks + "/" + e->d_name + "/children");
        pid_t child;
        while (children >> child) Tree(child, out);
    }
    closedir(dir);
}

// Wall and Cpu are in seconds. All three stay 0 when the program can't be started.
struct TRun {
    double Wall = 0, Cpu = 0;
    uint64_t PeakBytes = 0;
};

// One run of argv over its whole process tree.
TRun Measure(const std::vector<std::string>& args) {
    // The pointers lead into the strings of args, which outlive the spawn; the list must end with
    // a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid;
    TRun r;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
    const long page = sysconf(_SC_PAGESIZE), tick = sysconf(_SC_CLK_TCK);
    std::map<pid_t, double> cpu;  // the latest CPU seconds seen of each process
    int status = 0;
    struct rusage usage;
    std::vector<pid_t> tree;
    // WNOHANG makes wait4 return 0 while the program runs, so each pass takes one sample; the call
    // that sees it end also reaps it and fills usage.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        tree.clear();
        Tree(pid, tree);
        uint64_t rss = 0;
        for (pid_t p : tree) {
            uint64_t size = 0, resident = 0;
            std::ifstream statm("/proc/" + std::to_string(p) + "/statm");
            // statm counts in pages. A process that has gone fails the read and adds nothing, and
            // pages shared by two processes count in both.
            if (statm >> size >> resident) rss += resident * uint64_t(page);
            if (p == pid) continue;
            std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // The program's name stands in parentheses and may itself hold blanks or parentheses,
            // so the fields are counted from the last one. Eleven are skipped from the state on,
            // and the next two are user and system time in clock ticks: at 100 ticks a second, 150
            // ticks are 1.5 s.
            const size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(text.substr(close + 2));
            std::string skip;
            for (int k = 0; k < 11; ++k) fields >> skip;
            double user = 0, system = 0;
            if (fields >> user >> system) cpu[p] = (user + system) / double(tick);
        }
        // The peak is the largest sum seen at one moment, not the sum of each process's own peak,
        // which may fall at different times.
        r.PeakBytes = std::max(r.PeakBytes, rss);
        usleep(1000);
    }
    r.Wall = std::chrono::duration<double>(Clock::now() - start).count();
    r.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    for (const auto& [p, seconds] : cpu) r.Cpu += seconds;
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

// Works on a copy, so the caller's series keeps its order. An even count gives the upper of the
// two middle values: 3 for 1, 2, 3, 4, and the slower run when there are only two. The series must
// not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Compare(const std::string& name, const std::string& input, const std::string& folder, int rounds, double goal) {
    const std::vector<std::string> ours = {PLOM_PROGRAM, "convert", input, folder + "/out.plom"};
    const std::vector<std::string> theirs = {"gltfpack", "-i", input, "-o", folder + "/out.glb"};
    std::vector<double> wall[2], cpu[2], peak[2];
    for (int r = 0; r < rounds; ++r)
        for (int w = 0; w < 2; ++w) {
            // The two programs alternate within a round, so that a change in the machine's pace
            // falls on both.
            const TRun run = Measure(w == 0 ? ours : theirs);
            wall[w].push_back(run.Wall);
            cpu[w].push_back(run.Cpu);
            peak[w].push_back(double(run.PeakBytes) / (1 << 20));
        }
    // The shortest run is the one least disturbed by other work on the machine. The ratios printed
    // below divide plom by gltfpack, so under 1 plom is faster or smaller; the goal is only
    // printed and does not affect the exit code.
    const double best0 = *std::min_element(wall[0].begin(), wall[0].end());
    const double best1 = *std::min_element(wall[1].begin(), wall[1].end());
    std::printf("%s (%d rounds in turn; best, median):\n", name.c_str(), rounds);
    for (int w = 0; w < 2; ++w)
        std::printf("  %-10s wall %.3f s, %.3f s  CPU %.3f s  peak %.0f MiB\n", w == 0 ? "plom" : "gltfpack",
                    w == 0 ? best0 : best1, Median(wall[w]), Median(cpu[w]), Median(peak[w]));
    std::printf("  plom / gltfpack: wall %.2f (best), %.2f (median); goal at most %.1f; peak memory %.2f\n",
                best0 / best1, Median(wall[0]) / Median(wall[1]), goal, Median(peak[0]) / Median(peak[1]));
    std::remove((folder + "/out.plom").c_str());
    std::remove((folder + "/out.glb").c_str());
}

// plom and gltfpack on the same OBJs.
void ObjCases(const std::string& cache, const std::string& folder, int rounds, const std::vector<std::string>& texts,
              const std::vector<uint32_t>& faces) {
    const std::string dragon = folder + "/dragon.obj", grid = folder + "/grid.obj", cubes = folder + "/cubes.obj";
    WriteDragonObj(dragon, texts, faces);
    // Needs the OBJ just written, and compares both readers on the two files that carry the same
    // digits.
    CountOff(cache + "/dragon.ply", dragon, texts, faces);
    std::printf("\n");
    Compare("the dragon's OBJ (437,645 vertices, 871,414 triangles)", dragon, folder, rounds, 0.8);
    WriteCubes(cubes, 100000);
    Compare("100,000 cubes, each an object (800,000 vertices, 1,200,000 triangles)", cubes, folder, rounds, 1.5);
    std::remove(cubes.c_str());
    // A side of 1581 cells gives 1582 x 1582 = 2,502,724 vertices and 2 x 1581 x 1581 = 4,999,122
    // triangles, the figures in the title below. Being the slowest case, it gets half the rounds
    // but at least 2: 5 rounds become 2.
    WriteGrid(grid, 1581);
    Compare("a grid of 4,999,122 triangles (2,502,724 vertices)", grid, folder, std::max(rounds / 2, 2), 0.8);
    std::remove(grid.c_str());
    std::remove(dragon.c_str());
}

// The same meshes as GLB, which both read through cgltf.
void GlbCases(const std::string& folder, int rounds, const std::vector<std::string>& texts,
              const std::vector<uint32_t>& faces) {
    const std::string glb = folder + "/in.glb";
    {
        // The block frees the arrays before Compare starts, so that this process doesn't hold them
        // while the programs are measured.
        std::vector<float> positions(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) positions[i] = std::strtof(texts[i].c_str(), nullptr);
        WriteGlb(glb, positions, faces);
    }
    Compare("the dragon's GLB (437,645 vertices, 871,414 triangles)", glb, folder, rounds, 1.0);
    {
        std::vector<float> positions;
        std::vector<uint32_t> gridFaces;
        GridArrays(1581, positions, gridFaces);
        // Overwrites the dragon's GLB, which is no longer needed once its comparison has returned.
        WriteGlb(glb, positions, gridFaces);
    }
    Compare("a grid of 4,999,122 triangles as GLB (2,502,724 vertices)", glb, folder, std::max(rounds / 2, 2), 1.0);
    std::remove(glb.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cache = argc > 1 ? argv[1] : plomtest::MeshCache();
    // Must come to at least 1, since Compare takes the minimum and median of the rounds; atoi
    // gives 0 for text that isn't a number.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string only = argc > 3 ? argv[3] : "";
    std::vector<std::string> texts;
    std::vector<uint32_t> faces;
    // Checked before the temporary folder is made, so a missing mesh leaves nothing behind.
    if (!ReadDragon(cache + "/dragon.ply", texts, faces)) {
        std::printf("no %s/dragon.ply: scripts/fetch-meshes.sh dragon fetches it\n", cache.c_str());
        return 1;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/reader-bench-XXXXXX";
    // mkdtemp replaces the Xs inside the string itself, so folder holds the real name from here
    // on.
    if (!mkdtemp(folder.data())) return 1;
    // Each test excludes the other kind, so an absent or unknown third argument runs both.
    if (only != "glb") ObjCases(cache, folder, rounds, texts, faces);
    if (only != "obj") GlbCases(folder, rounds, texts, faces);
    rmdir(folder.c_str());
    return 0;
}
