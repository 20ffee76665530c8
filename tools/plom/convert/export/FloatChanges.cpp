#include "tools/plom/convert/export/FloatChanges.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/FpuControl.h"
#include "tools/plom/convert/plom/ShortestReal.h"

namespace convert {
namespace {

// Vertices a thread takes at a time: about a millisecond of work, so that
// threads slowed by a busy machine leave theirs to the others.
constexpr uint32_t BlockVertices = 8192;

// Whether x comes back from the format's float: the float itself, or its
// shortest digits, as convert writes them into PLOM by default, read by the
// loader as x again (1.23 does; 4512345.671, written 4512345.5, does not).
bool Survives(double x, float f) {
    if (static_cast<double>(f) == x) return true;
    return std::isfinite(f) && SingleTextReadsAs(f, x);
}

uint32_t BlocksOf(const TTriStrips& model) {
    return static_cast<uint32_t>((uint64_t(model.VertexCount) + BlockVertices - 1) / BlockVertices);
}

unsigned DefaultThreads(const TTriStrips& model) {
    return BlocksOf(model) < 4 ? 0 : std::clamp<unsigned>(TThread::hardware_concurrency(), 1, 4);
}

}  // namespace

TFloatSurvival::TFloatSurvival(const TTriStrips& model) : TFloatSurvival(model, DefaultThreads(model)) {}

TFloatSurvival::TFloatSurvival(const TTriStrips& model, unsigned threads)
    : model_(model), fpu_(GetFpuControlWord()), lost_(static_cast<size_t>(std::max(model.VertexCount, 0))) {
    for (unsigned t = 0; t < threads; ++t) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: Changes does the rest
        }
    }
}

TFloatSurvival::~TFloatSurvival() {
    stop_ = true;
    for (TThread& t : threads_)
        if (t.joinable()) t.join();
}

void TFloatSurvival::Work() {
    try {
        const FpuControlScope setting(fpu_);
        const uint32_t blocks = BlocksOf(model_);
        for (uint32_t b; !stop_ && (b = next_.fetch_add(1)) < blocks;) {
            const int32_t end = static_cast<int32_t>(std::min<uint64_t>(uint64_t(b + 1) * BlockVertices,
                                                                        uint64_t(model_.VertexCount)));
            for (int32_t v = static_cast<int32_t>(b * BlockVertices); v < end; ++v) {
                const TVertex& p = model_.Vertices[v];
                const double xyz[3] = {p.X, p.Y, p.Z};
                uint8_t lost = 0;
                for (int k = 0; k < 3; ++k)
                    if (!Survives(xyz[k], static_cast<float>(xyz[k]))) lost |= uint8_t(1u << k);
                lost_[static_cast<size_t>(v)] = lost;
            }
        }
    } catch (...) {
        std::lock_guard<TMutex> hold(failureGuard_);
        if (!failure_) failure_ = std::current_exception();
        stop_ = true;
    }
}

TFloatChanges TFloatSurvival::Changes(const std::vector<TExportMesh>& meshes) {
    Work();  // the blocks no thread has taken yet
    for (TThread& t : threads_) t.join();
    threads_.clear();
    if (failure_) std::rethrow_exception(failure_);
    TFloatChanges c;
    std::vector<bool> seen(lost_.size());
    for (const TExportMesh& m : meshes) {
        for (uint32_t v : m.Vertices) {
            if (seen[v]) continue;
            seen[v] = true;
            c.Coordinates += 3;
            const uint8_t lost = lost_[v];
            if (lost == 0) continue;
            const TVertex& p = model_.Vertices[static_cast<int32_t>(v)];
            const double xyz[3] = {p.X, p.Y, p.Z};
            for (int k = 0; k < 3; ++k) {
                if (!(lost >> k & 1)) continue;
                ++c.Changed;
                const float f = static_cast<float>(xyz[k]);
                const double change = std::fabs(static_cast<double>(f) - xyz[k]);
                if (c.Changed == 1 || change > c.Largest) {
                    c.Largest = change;
                    c.Vertex = v;
                    c.Axis = k;
                    c.From = xyz[k];
                    c.To = f;
                }
            }
        }
    }
    return c;
}

}  // namespace convert
