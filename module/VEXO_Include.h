#pragma once
// The records that cross the boundary between the host and the module. The
// host reads and writes them by offset, so every field is pinned for the
// 32-bit build. Every block comes from the shared allocator.
#include <cstddef>
#include <cstdint>

struct TTypeEntry {
    int32_t TypeCode;   // the host's data type code
    void* Extra;        // a shared-allocator block released with the list; nil here
};

struct TTypeList {
    int32_t Count;
    TTypeEntry* Entries;  // Count entries; nil when Count is 0
};

struct TModuleDescr {
    int32_t Kind;
    char* ShortName;      // zero-terminated, block of its length + 1
    char* DisplayName;    // zero-terminated, block of its length + 1
    TTypeList* Inputs;
    TTypeList* Outputs;
};

struct TDllDescr {
    int32_t Count;
    TModuleDescr* Modules;  // Count descriptors
};

struct TDataItem {
    int32_t TypeCode;
    void* Data;           // the module's current model; the host only reads it
    int32_t Param1;
    int32_t Param2;
    int32_t Param3;
    uint32_t Reserved;    // never written by the module
};

struct TDataList {
    int32_t Count;
    TDataItem* Items;     // Count items
    uint32_t Reserved;    // never written by the module
};

// The setup buffer: a length byte n, then n characters of the file name.
constexpr int32_t SetupBufferSize = 151;
constexpr int32_t MaxSetupNameLength = SetupBufferSize - 1;

struct TSetupData {
    uint8_t* Buffer;      // SetupBufferSize bytes
    int32_t Size;         // SetupBufferSize
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TTypeEntry) == 8, "TTypeEntry");
static_assert(offsetof(TTypeEntry, TypeCode) == 0 && offsetof(TTypeEntry, Extra) == 4, "TTypeEntry");
static_assert(sizeof(TTypeList) == 8, "TTypeList");
static_assert(offsetof(TTypeList, Count) == 0 && offsetof(TTypeList, Entries) == 4, "TTypeList");
static_assert(sizeof(TModuleDescr) == 20, "TModuleDescr");
static_assert(offsetof(TModuleDescr, Kind) == 0, "TModuleDescr");
static_assert(offsetof(TModuleDescr, ShortName) == 4, "TModuleDescr");
static_assert(offsetof(TModuleDescr, DisplayName) == 8, "TModuleDescr");
static_assert(offsetof(TModuleDescr, Inputs) == 12, "TModuleDescr");
static_assert(offsetof(TModuleDescr, Outputs) == 16, "TModuleDescr");
static_assert(sizeof(TDllDescr) == 8, "TDllDescr");
static_assert(offsetof(TDllDescr, Count) == 0 && offsetof(TDllDescr, Modules) == 4, "TDllDescr");
static_assert(sizeof(TDataItem) == 24, "TDataItem");
static_assert(offsetof(TDataItem, TypeCode) == 0, "TDataItem");
static_assert(offsetof(TDataItem, Data) == 4, "TDataItem");
static_assert(offsetof(TDataItem, Param1) == 8, "TDataItem");
static_assert(offsetof(TDataItem, Param2) == 12, "TDataItem");
static_assert(offsetof(TDataItem, Param3) == 16, "TDataItem");
static_assert(offsetof(TDataItem, Reserved) == 20, "TDataItem");
static_assert(sizeof(TDataList) == 12, "TDataList");
static_assert(offsetof(TDataList, Count) == 0 && offsetof(TDataList, Items) == 4 &&
              offsetof(TDataList, Reserved) == 8, "TDataList");
static_assert(sizeof(TSetupData) == 8, "TSetupData");
static_assert(offsetof(TSetupData, Buffer) == 0 && offsetof(TSetupData, Size) == 4, "TSetupData");
#endif

// The module's data type code for a TTriStrips, in both directions.
constexpr int32_t TriStripsTypeCode = 23;
