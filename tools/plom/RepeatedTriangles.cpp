#include "tools/plom/RepeatedTriangles.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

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

// The repeats among the triangles whose least vertex lies in [low, high):
// marked in repeat, and counted.
uint64_t FindRepeats(const std::vector<uint32_t>& t, uint64_t triangles, uint32_t low, uint32_t high,
                     std::vector<uint8_t>& repeat) {
    std::vector<uint32_t> first(size_t(high - low) + 1, 0);
    for (uint64_t i = 0; i < triangles; ++i) {
        const uint32_t least = Least(&t[i * 3]);
        if (least >= low && least < high) ++first[least - low + 1];
    }
    for (uint32_t v = low; v < high; ++v) first[v - low + 1] += first[v - low];
    std::vector<TTurned> turned(first.back());
    {
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (uint64_t i = 0; i < triangles; ++i) {
            const uint32_t* c = &t[i * 3];
            const int k = c[0] <= c[1] && c[0] <= c[2] ? 0 : c[1] <= c[2] ? 1 : 2;
            if (c[k] < low || c[k] >= high) continue;
            turned[next[c[k] - low]++] = {c[(k + 1) % 3], c[(k + 2) % 3], static_cast<uint32_t>(i)};
        }
    }
    // With two equal corners the least is not one place: every turn that
    // starts with it counts, so the least of those is taken.
    uint64_t found = 0;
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
                ++found;
            }
        }
    }
    return found;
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
        triangles < 65536 ? 1 : static_cast<uint32_t>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
    std::vector<uint8_t> repeat(triangles, 0);
    std::vector<uint64_t> found(threads, 0);
    // A run that fails (no memory) fails the whole, once all have ended.
    std::vector<std::exception_ptr> failures(threads);
    auto run = [&](uint32_t r) {
        const uint32_t low = uint32_t(uint64_t(vertices) * r / threads);
        const uint32_t high = uint32_t(uint64_t(vertices) * (r + 1) / threads);
        try {
            found[r] = FindRepeats(t, triangles, low, high, repeat);
        } catch (...) {
            failures[r] = std::current_exception();
        }
    };
    std::vector<std::thread> running;
    for (uint32_t r = 1; r < threads; ++r) {
        try {
            running.emplace_back(run, r);
        } catch (const std::system_error&) {
            run(r);  // no thread to be had: here, then
        }
    }
    run(0);
    for (std::thread& r : running) r.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    uint64_t dropped = 0;
    for (uint64_t f : found) dropped += f;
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
