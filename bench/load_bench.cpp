// Load benchmark: generates a large PLOM mesh into a temporary folder and
// times, on that same file, our LoadTriStripFile against reading the file
// and finding every CR, and against a plain parse that converts every number
// with from_chars and stores it, taking turns load by load;
// and `plom check` of the file (the load with its report, and every warning
// analysis) against the module's load, taking turns with it round by round,
// and of a copy of the file as large with a warning on most triangles.
// Prints MB/s and vertices/s (median of the runs), the ratios of ours to each
// limit, and our peak heap use against the model's own bytes.
//   load_bench [--runs N] [--side N] [--block SIZE]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"
#include "platform/SharedMemProbe.h"
#include "tests/support/GridMesh.h"
#include "tools/plom/check/CheckedFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds of each run of f, median taken by the caller.
std::vector<double> Times(int runs, const std::function<void()>& f) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return seconds;
}

constexpr size_t ReadBlock = 1 << 20;

// The limit of reading: every block read, every CR found.
int64_t CountCrs(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::exit(2);
    static std::vector<char> buffer(ReadBlock);
    int64_t crs = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        const char* p = buffer.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p))))) {
            ++crs;
            ++p;
        }
    }
    ::close(fd);
    return crs;
}

// A plain parse that stores what it reads: every run of number characters
// converted as a double and kept in an array; a token cut by a block end is
// carried into the next block.
std::vector<double> ParseNumbers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::exit(2);
    static std::vector<char> buffer(ReadBlock + 64);
    std::vector<double> numbers;
    size_t carried = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + carried, ReadBlock);
        const bool last = got <= 0;
        const char* p = buffer.data();
        const char* end = p + carried + (last ? 0 : got);
        // Parse up to the last blank; what follows may continue in the next block.
        const char* stop = end;
        if (!last)
            while (stop > p && static_cast<unsigned char>(stop[-1]) > 32) --stop;
        while (p < stop) {
            const char c = *p;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                double v;
                const auto r = std::from_chars(p, stop, v);
                if (r.ec == std::errc()) {
                    numbers.push_back(v);
                    p = r.ptr;
                    continue;
                }
            }
            ++p;
        }
        if (last) break;
        carried = static_cast<size_t>(end - stop);
        std::memmove(buffer.data(), stop, carried);
    }
    ::close(fd);
    return numbers;
}

int64_t ArrayBytes(int32_t length, size_t element) { return length ? 8 + int64_t(length) * int64_t(element) : 0; }

// What the model itself holds: the record and every block reachable from it.
int64_t ModelBytes(const TTriStrips& m) {
    int64_t bytes = 77;
    bytes += ArrayBytes(m.Format.Length(), 1) + ArrayBytes(m.Name.Length(), 1) + ArrayBytes(m.Description.Length(), 1);
    bytes += ArrayBytes(m.Vertices.Length(), sizeof(TVertex)) + ArrayBytes(m.Normals.Length(), sizeof(TVertex));
    bytes += ArrayBytes(m.Triangles.Length(), sizeof(TTriangle));
    bytes += ArrayBytes(m.Strips.Length(), 24);
    for (int32_t i = 0; i < m.Strips.Length(); ++i) bytes += ArrayBytes(m.Strips[i].Indices.Length(), 4);
    return bytes;
}

struct Figures {
    double Seconds;
    double MBps;
    double Vps;
};

Figures Summarise(const std::vector<double>& seconds, double fileBytes, double vertices) {
    const double s = Median(seconds);
    return {s, fileBytes / s / 1e6, vertices / s};
}

void Print(const char* what, const Figures& f) {
    std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s\n", what, f.Seconds, f.MBps, f.Vps);
}

// One load of ours at a block size: its seconds, and the model's bytes and
// the peak heap.
double TimeOurs(const std::string& path, int32_t block, int64_t& modelBytes, int64_t& peakBytes) {
    return Times(1, [&] {
        TTriStrips* model = CreateTriStrips();
        SharedMemProbe::ResetPeakBytes();
        const int64_t before = SharedMemProbe::LiveBytes();
        const int32_t code = LoadTriStripFile(path, *model, block);
        peakBytes = SharedMemProbe::PeakBytes() - before;
        modelBytes = ModelBytes(*model) - 77;  // the record was live before
        if (code != 0) {
            std::fprintf(stderr, "load failed with %d\n", code);
            std::exit(1);
        }
        ReleaseTriStrips(model);
    })[0];
}

// What `plom check FILE` does short of printing: the load with its report,
// then the warnings over the model; the number of warnings.
int64_t Check(const std::string& path) {
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path);
    if (!checked.Loads()) {
        std::fprintf(stderr, "check: load failed with %d\n", checked.Result);
        std::exit(1);
    }
    return checked.WarningCount();
}

// The file again with every triangle whose first index is no longer than its
// second made degenerate (its second index replaced by its first, padded with
// blanks): as large as the original, with a warning on most lines.
void WriteDegenerateCopy(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!in || !out) std::exit(2);
    std::string line;
    bool triangles = false;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        line += static_cast<char>(c);
        if (c != '\n') continue;
        if (line[0] == '[') triangles = line.rfind("[triangles]", 0) == 0;
        const size_t a = line.find(' '), b = a == std::string::npos ? a : line.find(' ', a + 1);
        if (triangles && line[0] != '[' && b != std::string::npos && a <= b - a - 1)
            line.replace(a + 1, b - a - 1, std::string(b - a - 1 - a, ' ') + line.substr(0, a));
        std::fwrite(line.data(), 1, line.size(), out);
        line.clear();
    }
    std::fclose(in);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int32_t side = 1001;  // 1,002,001 vertices, 2,000,000 triangles
    int32_t block = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--runs") runs = std::max(1, value);
        else if (flag == "--side") side = std::max(3, value);
        else if (flag == "--block") block = value;
    }
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);

    const char* tmp = std::getenv("TMPDIR");
    std::string folderName = std::string(tmp && *tmp ? tmp : "/tmp") + "/plom-bench-XXXXXX";
    const char* folder = mkdtemp(folderName.data());
    if (!folder) return 2;
    const std::string path = std::string(folder) + "/grid.plom";
    long long counts[4];
    {
        const convert::TPlomMesh grid = plombench::GridMesh(side, 4);
        counts[0] = static_cast<long long>(grid.VertexCount());
        counts[1] = static_cast<long long>(grid.TriangleCount());
        counts[2] = static_cast<long long>(grid.Strips.size());
        counts[3] = static_cast<long long>(grid.StripIndices.size());
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out && plombench::WriteGrid(grid, out);
        if (!out || std::fclose(out) != 0 || !written) return 2;
    }
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    const double vertices = static_cast<double>(counts[0]);
    std::printf("grid.plom: %.1f MB, %lld vertices with normals, %lld triangles, %lld strips (%lld indices); "
                "median of %d runs\n",
                fileBytes / 1e6, counts[0], counts[1], counts[2], counts[3], runs);

    // The read, the plain parse and our load take turns load by load.
    int64_t crs = 0, numbers = 0;
    double sink = 0;
    int64_t modelBytes = 0, peakBytes = 0;
    std::vector<double> reads, parses, loadsAlone;
    for (int r = 0; r < runs; ++r) {
        reads.push_back(Times(1, [&] { crs = CountCrs(path); })[0]);
        parses.push_back(Times(1, [&] {
            const std::vector<double> stored = ParseNumbers(path);
            numbers = static_cast<int64_t>(stored.size());
            sink += stored.empty() ? 0 : stored.back();
        })[0]);
        loadsAlone.push_back(TimeOurs(path, TLineReader::DefaultBlockSize, modelBytes, peakBytes));
    }
    const Figures read = Summarise(reads, fileBytes, vertices);
    const Figures parse = Summarise(parses, fileBytes, vertices);
    const Figures ours = Summarise(loadsAlone, fileBytes, vertices);

    Print("read + memchr (CR)", read);
    Print("from_chars of every number, stored", parse);
    std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s   (block %d)\n", "LoadTriStripFile", ours.Seconds,
                ours.MBps, ours.Vps, TLineReader::DefaultBlockSize);
    std::printf("  ours / read limit:       %.2f x\n", ours.Seconds / read.Seconds);
    std::printf("  ours / from_chars parse that stores the numbers: %.2f x\n", ours.Seconds / parse.Seconds);
    const double limit = 1.05 * static_cast<double>(modelBytes) + 1048576.0;
    std::printf("  peak heap %lld bytes, model %lld bytes: %.4f x + %lld bytes   (goal: at most 1.05 x + 1 MiB: %s)\n",
                static_cast<long long>(peakBytes), static_cast<long long>(modelBytes),
                static_cast<double>(peakBytes) / static_cast<double>(modelBytes),
                static_cast<long long>(peakBytes - modelBytes), peakBytes <= limit ? "met" : "missed");
    // The load, the check of the file and the check of its warning-heavy copy
    // take turns round by round, so that a change of the machine's pace
    // falls on all three alike.
    const std::string warned = std::string(folder) + "/degenerate.plom";
    WriteDegenerateCopy(path, warned);
    std::vector<double> loads, checks, heavyChecks;
    int64_t warnings = 0, heavyWarnings = 0;
    for (int r = 0; r < runs; ++r) {
        loads.push_back(Times(1, [&] {
            TTriStrips* model = CreateTriStrips();
            LoadTriStripFile(path, *model);
            ReleaseTriStrips(model);
        })[0]);
        checks.push_back(Times(1, [&] { warnings = Check(path); })[0]);
        heavyChecks.push_back(Times(1, [&] { heavyWarnings = Check(warned); })[0]);
    }
    const Figures load = Summarise(loads, fileBytes, vertices);
    const Figures check = Summarise(checks, fileBytes, vertices);
    const double heavyBytes = static_cast<double>(std::filesystem::file_size(warned));
    const Figures heavy = Summarise(heavyChecks, heavyBytes, vertices);
    std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s   (taking turns with the checks)\n",
                "LoadTriStripFile", load.Seconds, load.MBps, load.Vps);
    std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s   (%lld warnings)\n", "plom check", check.Seconds,
                check.MBps, check.Vps, static_cast<long long>(warnings));
    std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s   (%lld warnings, %.1f MB)\n",
                "plom check, degenerate copy", heavy.Seconds, heavy.MBps, heavy.Vps,
                static_cast<long long>(heavyWarnings), heavyBytes / 1e6);
    std::printf("  check / LoadTriStripFile: %.2f x   (goal: at most 1.30 x)\n", check.Seconds / load.Seconds);
    std::printf("  warning-heavy check / clean check: %.2f x   (goal: at most 1.30 x)\n",
                heavy.Seconds / check.Seconds);
    if (block > 0) {
        int64_t m2 = 0, p2 = 0;
        std::vector<double> others;
        for (int r = 0; r < runs; ++r) others.push_back(TimeOurs(path, block, m2, p2));
        const Figures other = Summarise(others, fileBytes, vertices);
        std::printf("  %-34s %8.3f s  %8.1f MB/s  %12.0f vertices/s   (block %d)\n", "LoadTriStripFile", other.Seconds,
                    other.MBps, other.Vps, block);
        std::printf("  block %d / block %d:     %.2f x\n", block, TLineReader::DefaultBlockSize,
                    other.Seconds / ours.Seconds);
    }
    std::printf("  (%lld CRs, %lld numbers, checksum %g)\n", static_cast<long long>(crs),
                static_cast<long long>(numbers), sink);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
