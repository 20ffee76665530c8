/* The binary contract between the VEXO host and this module, for C and C++:
   the records that cross the library boundary, the eight entry points, the
   byte layout of the mesh record the host reads in place, the shared
   allocator every block comes from, and the floating-point setting the
   module makes. Valid C89, C99 and C++; the layout checks hold in a 32-bit
   build, where pointers are 4 bytes. Every block named here comes from the
   shared allocator, so either side may release it. */
#ifndef PLOM_CONTRACT_VEXO_HOST_H
#define PLOM_CONTRACT_VEXO_HOST_H

#include <stddef.h>
#include <stdint.h>

/* The module's names; found beside this header, so that a host can take the
   two files into its own tree. */
#include "Version.h"

/* Checks at compile time: static_assert in C++, a negative array size in C. */
#ifdef __cplusplus
#define VEXO_CHECK(name, condition) static_assert(condition, #name)
#else
#define VEXO_CHECK(name, condition) typedef char vexo_check_##name[(condition) ? 1 : -1]
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
#define VEXO_32BIT 1
#else
#define VEXO_32BIT 0
#endif

/* The entry points' calling convention: the standard Windows one (arguments
   on the stack, removed by the callee). Only a 32-bit Windows build has it. */
#if defined(_WIN32) && !defined(_WIN64)
#define VEXO_STDCALL __stdcall
#else
#define VEXO_STDCALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Module list: Get_Modules builds it, Free_DLL_Descr takes it back. ---- */

typedef struct TTypeEntry {
    int32_t TypeCode;        /* the host's data type code */
    void* Extra;             /* a shared-allocator block released with the list; nil here */
} TTypeEntry;

typedef struct TTypeList {
    int32_t Count;
    TTypeEntry* Entries;     /* Count entries; nil when Count is 0 */
} TTypeList;

typedef struct TModuleDescr {
    int32_t Kind;
    char* ShortName;         /* zero-terminated, block of its length + 1 */
    char* DisplayName;       /* zero-terminated, block of its length + 1 */
    TTypeList* Inputs;
    TTypeList* Outputs;
} TModuleDescr;

typedef struct TDllDescr {
    int32_t Count;
    TModuleDescr* Modules;   /* Count descriptors */
} TDllDescr;

/* ---- Run result: one item pointing at the module's model. ---- */

typedef struct TDataItem {
    int32_t TypeCode;
    void* Data;              /* the module's current model; the host only reads it */
    int32_t Param1;
    int32_t Param2;
    int32_t Param3;
    uint32_t Reserved;       /* never written by the module */
} TDataItem;

typedef struct TDataList {
    int32_t Count;
    TDataItem* Items;        /* Count items */
    uint32_t Reserved;       /* never written by the module */
} TDataList;

/* ---- Setup data: the user's file choice, held by the host between calls. ---- */

typedef struct TSetupData {
    uint8_t* Buffer;         /* SetupBufferSize bytes: a length byte n, then n characters */
    int32_t Size;            /* SetupBufferSize */
} TSetupData;

/* This module's values in those records (its names: contract/Version.h). */
enum {
    SetupBufferSize = 151,
    MaxSetupNameLength = SetupBufferSize - 1,
    ModuleKind = 1,
    TriStripsTypeCode = 23,  /* the data type of a TTriStrips, in both directions */
    ItemParam1 = 4,          /* the run's one item; what they mean is the host's business */
    ItemParam2 = 0,
    ItemParam3 = 0
};

/* ---- The eight entry points, by name, and their types. ---- */

#define VEXO_GET_MODULES_NAME "Get_Modules"
#define VEXO_FREE_DLL_DESCR_NAME "Free_DLL_Descr"
#define PLOM_MAIN_MODULE_FUNC_NAME PLOM_MODULE_SHORT_NAME "_MAIN_MODULE_FUNC"
#define PLOM_SETUP_FUNC_NAME PLOM_MODULE_SHORT_NAME "_SETUP_FUNC"
#define PLOM_FREE_DATA_NAME PLOM_MODULE_SHORT_NAME "_FREE_DATA"
#define PLOM_FREE_SETUP_DATA_NAME PLOM_MODULE_SHORT_NAME "_FREE_SETUP_DATA"
#define PLOM_FREE_STATE_NAME PLOM_MODULE_SHORT_NAME "_FREE_STATE"
#define PLOM_HELP_FUNC_NAME PLOM_MODULE_SHORT_NAME "_HELP_FUNC"

/* A new module list. */
typedef TDllDescr*(VEXO_STDCALL* TGetModulesFunc)(void);
/* Releases a list's parts (not the TDllDescr block nor its input lists); 0. */
typedef int32_t(VEXO_STDCALL* TFreeDllDescrFunc)(TDllDescr* descr);
/* Runs the module: a new one-item TDataList, or nil. The last two values are not read. */
typedef TDataList*(VEXO_STDCALL* TMainModuleFunc)(TSetupData* setup, void* second, void* third);
/* The file selection dialog: new setup data, or nil when not confirmed. */
typedef TSetupData*(VEXO_STDCALL* TSetupFunc)(TSetupData* previous);
/* Releases the model of the last run (the value is not read); 0. */
typedef int32_t(VEXO_STDCALL* TFreeDataFunc)(void* value);
/* Releases setup data and its buffer; 0. */
typedef int32_t(VEXO_STDCALL* TFreeSetupDataFunc)(TSetupData* setup);
/* Nothing to release (the value is not read); 0. */
typedef int32_t(VEXO_STDCALL* TFreeStateFunc)(void* value);
/* The constant about text. */
typedef const char*(VEXO_STDCALL* THelpFunc)(void);

/* ---- The mesh record TTriStrips as the host reads it: byte offsets. ----
   77 bytes, packed: the flag at 60 is followed at once by the four array
   pointers at the odd offsets 61, 65, 69 and 73. Every array field points at
   its first element, or is nil for an empty array; the block begins 8 bytes
   before it with the reference count and the length. Texts are arrays of
   char holding a zero-terminated text (length = text length + 1). */
enum {
    TTriStrips_Format = 0,          /* text: the format word, four characters */
    TTriStrips_Name = 4,            /* text or nil */
    TTriStrips_Description = 8,     /* text or nil */
    TTriStrips_VertexCount = 12,    /* int32 */
    TTriStrips_TriangleCount = 16,  /* int32 */
    TTriStrips_MinX = 20,           /* float, six of them: MinX, MaxX, MinY, MaxY, MinZ, MaxZ */
    TTriStrips_MaxX = 24,
    TTriStrips_MinY = 28,
    TTriStrips_MaxY = 32,
    TTriStrips_MinZ = 36,
    TTriStrips_MaxZ = 40,
    TTriStrips_CenterX = 44,        /* float, three of them */
    TTriStrips_CenterY = 48,
    TTriStrips_CenterZ = 52,
    TTriStrips_StripCount = 56,     /* int32 */
    TTriStrips_HasNormals = 60,     /* one byte: 0 or 1 */
    TTriStrips_Vertices = 61,       /* array of vertices */
    TTriStrips_Triangles = 65,      /* array of triangles */
    TTriStrips_Strips = 69,         /* array of TStrip */
    TTriStrips_Normals = 73,        /* array of vertices: one normal per vertex */
    TTriStrips_Size = 77,

    /* A vertex (or normal): x, y, z as doubles. */
    TVertex_X = 0,
    TVertex_Y = 8,
    TVertex_Z = 16,
    TVertex_Size = 24,
    /* A triangle: three int32 vertex indices. */
    TTriangle_Size = 12,
    /* A strip. */
    TStrip_Len = 0,                 /* int32: number of indices */
    TStrip_Color = 4,               /* three floats */
    TStrip_Reserved = 16,           /* never written; zero */
    TStrip_Indices = 20,            /* array of int32, nil when Len is 0 */
    TStrip_Size = 24,
    /* One index of a strip. */
    TIndex_Size = 4,

    /* The two 32-bit words before an array's first element. */
    DynArray_RefCount = -8,         /* 1 in every array the module creates */
    DynArray_Length = -4,           /* number of elements, at least 1 */
    DynArray_HeaderSize = 8
};

/* ---- The shared allocator: borlndmm.dll, loaded in the process before the
   module. Its exports take the first argument in EAX, the second in EDX and
   give the result in EAX (a register convention; regparm(3) in GCC). ---- */

#define BORLNDMM_LIBRARY_NAME "borlndmm.dll"
#define BORLNDMM_GET_MEM_NAME "@Borlndmm@SysGetMem$qqri"         /* nil when no block is left */
#define BORLNDMM_FREE_MEM_NAME "@Borlndmm@SysFreeMem$qqrpv"      /* 0 on success */
#define BORLNDMM_REALLOC_MEM_NAME "@Borlndmm@SysReallocMem$qqrpvi"

#if defined(__GNUC__) && defined(__i386__)
#define BORLNDMM_CALL __attribute__((regparm(3)))
typedef void*(BORLNDMM_CALL* TSysGetMemFunc)(int size);
typedef int(BORLNDMM_CALL* TSysFreeMemFunc)(void* block);
typedef void*(BORLNDMM_CALL* TSysReallocMemFunc)(void* block, int size);
#endif

/* ---- Floating point: at load the module sets the loading thread's x87
   control word to this value (all exceptions masked, 64-bit mantissa, round
   to nearest); a run holds it for its load and gives the host's back. ---- */

#define PLOM_FPU_CONTROL_WORD 0x133F

#ifdef __cplusplus
}  /* extern "C" */
#endif

/* ---- What the host relies on. ---- */

#if VEXO_32BIT
VEXO_CHECK(TTypeEntry_size, sizeof(TTypeEntry) == 8);
VEXO_CHECK(TTypeEntry_fields, offsetof(TTypeEntry, TypeCode) == 0 && offsetof(TTypeEntry, Extra) == 4);
VEXO_CHECK(TTypeList_size, sizeof(TTypeList) == 8);
VEXO_CHECK(TTypeList_fields, offsetof(TTypeList, Count) == 0 && offsetof(TTypeList, Entries) == 4);
VEXO_CHECK(TModuleDescr_size, sizeof(TModuleDescr) == 20);
VEXO_CHECK(TModuleDescr_fields, offsetof(TModuleDescr, Kind) == 0 && offsetof(TModuleDescr, ShortName) == 4 &&
                                    offsetof(TModuleDescr, DisplayName) == 8 &&
                                    offsetof(TModuleDescr, Inputs) == 12 && offsetof(TModuleDescr, Outputs) == 16);
VEXO_CHECK(TDllDescr_size, sizeof(TDllDescr) == 8);
VEXO_CHECK(TDllDescr_fields, offsetof(TDllDescr, Count) == 0 && offsetof(TDllDescr, Modules) == 4);
VEXO_CHECK(TDataItem_size, sizeof(TDataItem) == 24);
VEXO_CHECK(TDataItem_fields, offsetof(TDataItem, TypeCode) == 0 && offsetof(TDataItem, Data) == 4 &&
                                 offsetof(TDataItem, Param1) == 8 && offsetof(TDataItem, Param2) == 12 &&
                                 offsetof(TDataItem, Param3) == 16 && offsetof(TDataItem, Reserved) == 20);
VEXO_CHECK(TDataList_size, sizeof(TDataList) == 12);
VEXO_CHECK(TDataList_fields, offsetof(TDataList, Count) == 0 && offsetof(TDataList, Items) == 4 &&
                                 offsetof(TDataList, Reserved) == 8);
VEXO_CHECK(TSetupData_size, sizeof(TSetupData) == 8);
VEXO_CHECK(TSetupData_fields, offsetof(TSetupData, Buffer) == 0 && offsetof(TSetupData, Size) == 4);
#endif

/* The mesh record's fields follow each other without gaps. */
VEXO_CHECK(TTriStrips_texts, TTriStrips_Name == TTriStrips_Format + 4 &&
                                 TTriStrips_Description == TTriStrips_Name + 4 &&
                                 TTriStrips_VertexCount == TTriStrips_Description + 4);
VEXO_CHECK(TTriStrips_counts, TTriStrips_TriangleCount == TTriStrips_VertexCount + 4 &&
                                  TTriStrips_MinX == TTriStrips_TriangleCount + 4);
VEXO_CHECK(TTriStrips_box, TTriStrips_MaxX == TTriStrips_MinX + 4 && TTriStrips_MinY == TTriStrips_MaxX + 4 &&
                               TTriStrips_MaxY == TTriStrips_MinY + 4 && TTriStrips_MinZ == TTriStrips_MaxY + 4 &&
                               TTriStrips_MaxZ == TTriStrips_MinZ + 4);
VEXO_CHECK(TTriStrips_centre, TTriStrips_CenterX == TTriStrips_MaxZ + 4 &&
                                  TTriStrips_CenterY == TTriStrips_CenterX + 4 &&
                                  TTriStrips_CenterZ == TTriStrips_CenterY + 4 &&
                                  TTriStrips_StripCount == TTriStrips_CenterZ + 4);
VEXO_CHECK(TTriStrips_arrays, TTriStrips_HasNormals == TTriStrips_StripCount + 4 &&
                                  TTriStrips_Vertices == TTriStrips_HasNormals + 1 &&
                                  TTriStrips_Triangles == TTriStrips_Vertices + 4 &&
                                  TTriStrips_Strips == TTriStrips_Triangles + 4 &&
                                  TTriStrips_Normals == TTriStrips_Strips + 4 &&
                                  TTriStrips_Size == TTriStrips_Normals + 4 && TTriStrips_Size == 77);
VEXO_CHECK(TVertex_layout, TVertex_Y == TVertex_X + 8 && TVertex_Z == TVertex_Y + 8 && TVertex_Size == 24);
VEXO_CHECK(TTriangle_layout, TTriangle_Size == 3 * TIndex_Size && TIndex_Size == 4);
VEXO_CHECK(TStrip_layout, TStrip_Color == TStrip_Len + 4 && TStrip_Reserved == TStrip_Color + 3 * 4 &&
                              TStrip_Indices == TStrip_Reserved + 4 && TStrip_Size == TStrip_Indices + 4);
VEXO_CHECK(DynArray_layout, DynArray_Length == -4 && DynArray_RefCount == DynArray_Length - 4 &&
                                DynArray_HeaderSize == -DynArray_RefCount);

#endif
