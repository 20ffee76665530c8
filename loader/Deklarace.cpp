#include "loader/Deklarace.h"

#include <cstring>
#include <limits>

#include "loader/SharedAlloc.h"

namespace {

// Only TStrip holds a managed field (its Indices); the other element types
// are plain data and need nothing when copied or dropped.
template <class T>
void ReleaseContents(T*, int32_t, int32_t) {}
template <class T>
void AddRefContents(T*, int32_t) {}

void ReleaseContents(TStrip* strips, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) Release(strips[i].Indices);
}
void AddRefContents(TStrip* strips, int32_t count) {
    for (int32_t i = 0; i < count; ++i) AddRef(strips[i].Indices);
}

template <class T>
DynArrayHeader* HeaderOf(T* data) {
    return reinterpret_cast<DynArrayHeader*>(reinterpret_cast<char*>(data) - sizeof(DynArrayHeader));
}

template <class T>
T* ElementsOf(void* block) {
    return reinterpret_cast<T*>(static_cast<char*>(block) + sizeof(DynArrayHeader));
}

// Drops one holder of the block; the last holder releases the contents and
// returns the block to the shared allocator.
template <class T>
void DropReference(T* data) {
    DynArrayHeader* header = HeaderOf(data);
    if (__atomic_sub_fetch(&header->RefCount, 1, __ATOMIC_ACQ_REL) != 0) return;
    ReleaseContents(data, 0, header->Length);
    FreeMem(header);
}

}  // namespace

template <class T>
void Resize(DynArray<T>& array, int32_t n) {
    if (n < 0) throw ERangeError();
    if (n == 0) {
        Release(array);
        return;
    }
    // The byte size must fit in 32 bits, header included, before anything
    // is allocated.
    constexpr int64_t MaxBytes = std::numeric_limits<int32_t>::max();
    const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T));
    if (bytes > MaxBytes - static_cast<int64_t>(sizeof(DynArrayHeader))) throw ERangeError();
    const int32_t blockSize = static_cast<int32_t>(bytes) + static_cast<int32_t>(sizeof(DynArrayHeader));

    T* old = array.Data;
    const int32_t oldLength = array.Length();
    int32_t kept;
    void* block;
    if (!old || HeaderOf(old)->RefCount == 1) {
        // Released field by field, so a failed shrink below leaves no
        // dangling Indices behind.
        if (n < oldLength) ReleaseContents(old, n, oldLength);
        block = ReallocMem(old ? HeaderOf(old) : nullptr, blockSize);
        kept = oldLength < n ? oldLength : n;
    } else {
        // Other holders keep the old block; the copy shares its managed contents.
        block = GetMem(blockSize);
        kept = oldLength < n ? oldLength : n;
        std::memcpy(ElementsOf<T>(block), old, static_cast<size_t>(kept) * sizeof(T));
        AddRefContents(ElementsOf<T>(block), kept);
        DropReference(old);
    }
    auto* header = static_cast<DynArrayHeader*>(block);
    header->RefCount = 1;
    header->Length = n;
    T* data = ElementsOf<T>(block);
    std::memset(static_cast<void*>(data + kept), 0, static_cast<size_t>(n - kept) * sizeof(T));
    array.Data = data;
}

template <class T>
void Release(DynArray<T>& array) {
    T* data = array.Data;
    if (!data) return;
    array.Data = nullptr;
    DropReference(data);
}

template <class T>
void AddRef(const DynArray<T>& array) {
    if (array.Data) __atomic_add_fetch(&HeaderOf(array.Data)->RefCount, 1, __ATOMIC_RELAXED);
}

#define PLOM_DYNARRAY_OPERATIONS(T)                  \
    template void Resize<T>(DynArray<T>&, int32_t); \
    template void Release<T>(DynArray<T>&);         \
    template void AddRef<T>(const DynArray<T>&);
PLOM_DYNARRAY_OPERATIONS(char)
PLOM_DYNARRAY_OPERATIONS(int32_t)
PLOM_DYNARRAY_OPERATIONS(TVertex)
PLOM_DYNARRAY_OPERATIONS(TTriangle)
PLOM_DYNARRAY_OPERATIONS(TStrip)
#undef PLOM_DYNARRAY_OPERATIONS

TTriStrips* CreateTriStrips() {
    auto* model = static_cast<TTriStrips*>(GetMem(sizeof(TTriStrips)));
    std::memset(static_cast<void*>(model), 0, sizeof(TTriStrips));
    return model;
}

void ReleaseTriStrips(TTriStrips* model) {
    if (!model) return;
    // The three large arrays first, then every field in layout order; the
    // second pass finds those three null already.
    Release(model->Vertices);
    Release(model->Triangles);
    Release(model->Strips);
    Release(model->Format);
    Release(model->Name);
    Release(model->Description);
    Release(model->Vertices);
    Release(model->Triangles);
    Release(model->Strips);
    Release(model->Normals);
    FreeMem(model);
}
