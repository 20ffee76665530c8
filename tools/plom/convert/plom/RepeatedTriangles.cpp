#include "tools/plom/convert/plom/RepeatedTriangles.h"

#include <algorithm>
#include <system_error>

#include "tools/plom/convert/plom/Threads.h"

namespace convert {
namespace {

// A triangle turned so that its least vertex comes first, and its place.
struct TTurned {
    uint32_t B, C, Triangle;
    bool operator<(const TTurned& o) const {
        return B != o.B ? B < o.B : C != o.C ? C < o.C : Triangle < o.Triangle;
    }
};

uint32_t Least(const uint32_t* c) { return std::min({c[0], c[1], c[2]}); }

// The buckets of the least vertices in [Low, High): where each begins in the
// turned triangles, counted first, and where the next one goes.
struct TRun {
    uint32_t Low = 0, High = 0;
    std::vector<uint32_t> First, Next;
    uint64_t Found = 0;
};

void CountRun(const std::vector<uint32_t>& t, uint64_t triangles, TRun& run) {
    for (uint64_t i = 0; i < triangles; ++i) {
        const uint32_t least = Least(&t[i * 3]);
        if (least >= run.Low && least < run.High) ++run.First[least - run.Low + 1];
    }
}

// The run's triangles turned into their buckets from offset on, each bucket
// sorted: its repeats marked in repeat and counted.
void FindRepeats(const std::vector<uint32_t>& t, uint64_t triangles, uint32_t offset, TRun& run,
                 std::vector<TTurned>& turned, std::vector<uint8_t>& repeat) {
    const uint32_t low = run.Low, high = run.High;
    std::vector<uint32_t>& first = run.First;
    for (uint32_t v = low; v < high; ++v) first[v - low + 1] += first[v - low];
    for (uint32_t& f : first) f += offset;
    std::copy(first.begin(), first.end() - 1, run.Next.begin());
    for (uint64_t i = 0; i < triangles; ++i) {
        const uint32_t* c = &t[i * 3];
        const int k = c[0] <= c[1] && c[0] <= c[2] ? 0 : c[1] <= c[2] ? 1 : 2;
        if (c[k] < low || c[k] >= high) continue;
        turned[run.Next[c[k] - low]++] = {c[(k + 1) % 3], c[(k + 2) % 3], static_cast<uint32_t>(i)};
    }
    std::vector<uint32_t>().swap(run.Next);
    // With two equal corners the least is not one place: every turn that
    // starts with it counts, so the least of those is taken.
    for (uint32_t v = low; v < high; ++v) {
        TTurned* begin = turned.data() + first[v - low];
        TTurned* end = turned.data() + first[v - low + 1];
        if (end - begin < 2) continue;  // most buckets: nothing to repeat
        for (TTurned* p = begin; p != end; ++p)
            if (p->C == v && p->B > v) *p = {v, p->B, p->Triangle};  // (v, b, v) is (v, v, b)
        std::sort(begin, end);
        for (TTurned* p = begin + 1; p < end; ++p) {
            if (p->B == p[-1].B && p->C == p[-1].C) {
                repeat[p->Triangle] = 1;
                ++run.Found;
            }
        }
    }
}

// work(r) for every run, runs 1.. on threads of their own; the memory is
// all taken beforehand on this thread (a thread's own would stay with it).
template <class Work>
void OnThreads(size_t runs, Work work) {
    std::vector<TThread> running;
    for (size_t r = 1; r < runs; ++r) {
        try {
            running.emplace_back(work, r);
        } catch (const std::system_error&) {
            work(r);  // no thread to be had: here, then
        }
    }
    work(0);
    for (TThread& r : running) r.join();
}

}  // namespace

// The triangles are bucketed by their least vertex (a counting sort), and
// each bucket sorted: linear in the triangles but for the buckets' sorts,
// which stay short unless many triangles share a vertex. The buckets are
// split in runs of vertices between up to four threads, each of which reads
// all triangles and keeps those of its run.
uint64_t DropRepeatedTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts) {
    std::vector<uint32_t>& t = mesh.Triangles;
    const uint64_t triangles = mesh.TriangleCount();
    const uint32_t vertices = static_cast<uint32_t>(mesh.VertexCount());
    const uint32_t threads =
        triangles < 65536 ? 1 : static_cast<uint32_t>(std::clamp<size_t>(TThread::hardware_concurrency(), 1, 4));
    std::vector<uint8_t> repeat(triangles, 0);
    std::vector<TTurned> turned(triangles);
    std::vector<TRun> runs(threads);
    for (uint32_t r = 0; r < threads; ++r) {
        runs[r].Low = uint32_t(uint64_t(vertices) * r / threads);
        runs[r].High = uint32_t(uint64_t(vertices) * (r + 1) / threads);
        runs[r].First.assign(size_t(runs[r].High - runs[r].Low) + 1, 0);
        runs[r].Next.resize(runs[r].High - runs[r].Low);
    }
    OnThreads(threads, [&](size_t r) { CountRun(t, triangles, runs[r]); });
    // Each run's turned triangles follow those of the runs before it.
    std::vector<uint32_t> offsets(threads, 0);
    for (uint32_t r = 1; r < threads; ++r) {
        uint64_t total = 0;
        for (uint32_t n : runs[r - 1].First) total += n;
        offsets[r] = offsets[r - 1] + uint32_t(total);
    }
    OnThreads(threads, [&](size_t r) { FindRepeats(t, triangles, offsets[r], runs[r], turned, repeat); });
    uint64_t dropped = 0;
    for (const TRun& run : runs) dropped += run.Found;
    if (!dropped) return 0;
    uint64_t kept = 0;
    for (TMeshPart& part : parts) {
        const uint64_t from = part.FirstTriangle, to = from + part.TriangleCount;
        part.FirstTriangle = static_cast<uint32_t>(kept);
        for (uint64_t i = from; i < to; ++i) {
            if (repeat[i]) continue;
            std::copy_n(&t[i * 3], 3, &t[kept * 3]);
            ++kept;
        }
        part.TriangleCount = static_cast<uint32_t>(kept - part.FirstTriangle);
    }
    t.resize(kept * 3);
    return dropped;
}

}  // namespace convert
