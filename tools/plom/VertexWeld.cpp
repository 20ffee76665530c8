#include "tools/plom/VertexWeld.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace convert {
namespace {

// A vertex's attributes as the words of their bits: three of the position,
// three more of the normal.
struct TVertexWords {
    const float* Positions;
    const float* Normals;  // null: none
    uint32_t Words() const { return Normals ? 6 : 3; }
    uint32_t Word(uint32_t v, uint32_t k) const {
        uint32_t w;
        std::memcpy(&w, k < 3 ? &Positions[size_t(v) * 3 + k] : &Normals[size_t(v) * 3 + k - 3], sizeof w);
        return w;
    }
    bool Same(uint32_t a, uint32_t b) const {
        for (uint32_t k = 0; k < Words(); ++k)
            if (Word(a, k) != Word(b, k)) return false;
        return true;
    }
    uint64_t Hash(uint32_t v) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint32_t k = 0; k < Words(); ++k) h = (h ^ Word(v, k)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 29);
    }
};

constexpr uint32_t Empty = ~0u;

// The vertices whose hash falls in one shard, in their order, into an open
// table: each gets the first vertex with the same bits (itself when it is
// the first). Equal vertices hash alike, so they meet in one shard.
void FirstOfEachInShard(const TVertexWords& words, uint32_t count, uint32_t shard, uint32_t shards,
                        std::vector<uint32_t>& table, uint32_t* first) {
    const size_t mask = table.size() - 1;
    for (uint32_t v = 0; v < count; ++v) {
        const uint64_t h = words.Hash(v);
        if (((h >> 32) * shards >> 32) != shard) continue;
        for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
            const uint32_t held = table[slot];
            if (held == Empty) {
                table[slot] = v;
                first[v] = v;
                break;
            }
            if (words.Same(held, v)) {
                first[v] = held;
                break;
            }
        }
    }
}

// remap[v]: the number of v's tuple, the tuples numbered in the order of
// their first vertex. Returns how many there are. The table reads are at
// random, so each thread takes the vertices of its own shard of hashes.
uint32_t NumberTuples(const TVertexWords& words, uint32_t count, std::vector<uint32_t>& remap) {
    remap.resize(count);
    const uint32_t shards =
        count < 65536 ? 1 : static_cast<uint32_t>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
    size_t slots = 1;
    while (slots < 2 * (size_t(count) / shards + 1)) slots *= 2;  // at most half full
    std::vector<std::vector<uint32_t>> tables(shards, std::vector<uint32_t>(slots, Empty));
    std::vector<std::thread> running;
    for (uint32_t s = 1; s < shards; ++s) {
        auto shard = [&, s] { FirstOfEachInShard(words, count, s, shards, tables[s], remap.data()); };
        try {
            running.emplace_back(shard);
        } catch (const std::system_error&) {
            shard();  // no thread to be had: here, then
        }
    }
    FirstOfEachInShard(words, count, 0, shards, tables[0], remap.data());
    for (std::thread& r : running) r.join();
    // A first vertex gets the next number; any other its first's, which
    // comes before it and so is numbered already.
    uint32_t next = 0;
    for (uint32_t v = 0; v < count; ++v) remap[v] = remap[v] == v ? next++ : remap[remap[v]];
    return next;
}

}  // namespace

void WeldVertices(TImported& imported, TPlomMesh& mesh) {
    const bool normals = !imported.Normals.empty();
    const std::vector<float>& positions = imported.Positions;
    const std::vector<float>& normalsIn = imported.Normals;
    mesh.Triangles = std::move(imported.Triangles);
    imported.Triangles.clear();
    // The tuples kept, counted first, so that the Doubles are sized once.
    std::vector<size_t> uniques;
    uint64_t total = 0;
    std::vector<std::vector<uint32_t>> remaps(imported.Parts.size());
    for (size_t p = 0; p < imported.Parts.size(); ++p) {
        const TMeshPart& part = imported.Parts[p];
        const size_t first = size_t(part.FirstVertex) * 3;
        const TVertexWords words = {positions.data() + first, normals ? normalsIn.data() + first : nullptr};
        uniques.push_back(part.VertexCount ? NumberTuples(words, part.VertexCount, remaps[p]) : 0);
        total += uniques.back();
    }
    mesh.Positions.resize(total * 3);
    mesh.Normals.resize(normals ? total * 3 : 0);
    uint32_t kept = 0;  // vertices of the parts done so far, after joining
    for (size_t p = 0; p < imported.Parts.size(); ++p) {
        TMeshPart& part = imported.Parts[p];
        const std::vector<uint32_t>& remap = remaps[p];
        // Every vertex in its order, not the triangles' corners: a vertex no
        // triangle uses stays too, as the file had it.
        uint32_t next = 0;
        for (uint32_t v = 0; v < part.VertexCount; ++v) {
            if (remap[v] != next) continue;  // a later vertex of a tuple already kept
            ++next;
            const size_t to = (size_t(kept) + remap[v]) * 3, from = (size_t(part.FirstVertex) + v) * 3;
            for (int k = 0; k < 3; ++k) mesh.Positions[to + k] = double(positions[from + k]);
            if (normals)
                for (int k = 0; k < 3; ++k) mesh.Normals[to + k] = double(normalsIn[from + k]);
        }
        uint32_t* triangles = mesh.Triangles.data() + size_t(part.FirstTriangle) * 3;
        for (size_t i = 0; i < size_t(part.TriangleCount) * 3; ++i)
            triangles[i] = kept + remap[triangles[i] - part.FirstVertex];
        part.FirstVertex = kept;
        part.VertexCount = static_cast<uint32_t>(uniques[p]);
        kept += part.VertexCount;
        std::vector<uint32_t>().swap(remaps[p]);
    }
    std::vector<float>().swap(imported.Positions);
    std::vector<float>().swap(imported.Normals);
}

}  // namespace convert
