/* A host written in C on the contract header alone: loads the module, lists
   it, runs one load of a PLOM file through setup data, reads the model by
   the header's offsets and releases everything it was given. Without
   borlndmm.dll in the process the blocks come from the process heap, where
   this host releases its share.
     c_host EXAMPLE.plom    (the bundled square; exit 0 when every check holds) */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "contract/vexo_host.h"

/* Checks from the host's side both the data the module hands out and who has to release it. main
   loads the library, has CheckModuleList and then RunExample call its entry points, and unloads it
   last. Check counts failures here instead of stopping, so one run can report several, and main
   turns the count into the exit status. The expected values are those of the bundled square, so
   another PLOM file fails. A HeapFree that succeeds is itself a check: it shows that the block
   came from the process heap and was still the host's. */
static int failures = 0;

/* Returns to the caller even on failure, so code that goes on to use a pointer has to test it
   again itself. */
static void Check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "c_host: failed: %s\n", what);
        ++failures;
    }
}

/* The record is packed: fields at odd offsets are read byte-wise. */
static int32_t Int32At(const void* base, int offset) {
    /* Copied with memcpy because dereferencing a misaligned int32_t pointer is undefined in C; the
       other readers below do the same. */
    int32_t value;
    memcpy(&value, (const char*)base + offset, sizeof value);
    return value;
}
static float FloatAt(const void* base, int offset) {
    float value;
    memcpy(&value, (const char*)base + offset, sizeof value);
    return value;
}
static double DoubleAt(const void* base, int offset) {
    double value;
    memcpy(&value, (const char*)base + offset, sizeof value);
    return value;
}
/* Reads as many bytes as a pointer has in this host, so host and module must be built for the same
   pointer size. The result is a char pointer so that byte offsets can be added to it directly. */
static const char* PointerAt(const void* base, int offset) {
    const char* value;
    memcpy(&value, (const char*)base + offset, sizeof value);
    return value;
}
/* A null pointer stands for an empty array and has no header to read. Otherwise the length lies at
   an offset from the first element, whose own data starts at 0. */
static int32_t ArrayLength(const char* array) {
    return array ? Int32At(array, DynArray_Length) : 0;
}

/* An entry point by name, as the generic function type the typed ones are cast from. */
typedef void (*TAnyFunc)(void);
/* Reports a missing name but does not count it; the callers test for null and add to failures
   themselves. */
static TAnyFunc Entry(HMODULE library, const char* name) {
    TAnyFunc f = (TAnyFunc)GetProcAddress(library, name);
    if (!f) fprintf(stderr, "c_host: the module lacks %s\n", name);
    return f;
}

static void CheckModuleList(HMODULE library) {
    TGetModulesFunc getModules = (TGetModulesFunc)Entry(library, VEXO_GET_MODULES_NAME);
    TFreeDllDescrFunc freeDllDescr = (TFreeDllDescrFunc)Entry(library, VEXO_FREE_DLL_DESCR_NAME);
    TDllDescr* descr;
    TTypeList* inputs;
    if (!getModules || !freeDllDescr) {
        ++failures;
        return;
    }
    descr = getModules();
    Check(descr != NULL, "Get_Modules returns a list");
    if (!descr) return;
    Check(descr->Count == 1, "one module");
    Check(descr->Modules[0].Kind == ModuleKind, "module kind 1");
    Check(strcmp(descr->Modules[0].ShortName, PLOM_MODULE_SHORT_NAME) == 0, "short name");
    Check(descr->Modules[0].Outputs->Count == 1 &&
              descr->Modules[0].Outputs->Entries[0].TypeCode == TriStripsTypeCode,
          "one output of type 23");
    /* Taken before Free_DLL_Descr, because the module entry that holds this pointer may not be
       read afterwards, while the input list itself stays to be released. */
    inputs = descr->Modules[0].Inputs;
    Check(freeDllDescr(descr) == 0, "Free_DLL_Descr returns 0");
    /* What Free_DLL_Descr leaves is the host's to release. */
    Check(HeapFree(GetProcessHeap(), 0, inputs) != 0, "the input list is a process heap block");
    /* Last, since the host's other block was reached through this one. */
    Check(HeapFree(GetProcessHeap(), 0, descr) != 0, "the TDllDescr is a process heap block");
}

static void CheckModel(const void* model) {
    const char* format = PointerAt(model, TTriStrips_Format);
    const char* name = PointerAt(model, TTriStrips_Name);
    const char* vertices = PointerAt(model, TTriStrips_Vertices);
    const char* normals = PointerAt(model, TTriStrips_Normals);
    const char* strips = PointerAt(model, TTriStrips_Strips);
    const char* indices;

    /* Four letters and the closing zero make 5: the array's length counts the terminator that
       strcmp relies on. */
    Check(format && strcmp(format, "plom") == 0 && ArrayLength(format) == 5, "format text, array length 5");
    Check(format && Int32At(format, DynArray_RefCount) == 1, "reference count 1");
    Check(name && strcmp(name, "square") == 0, "name");
    Check(Int32At(model, TTriStrips_VertexCount) == 4 && ArrayLength(vertices) == 4, "4 vertices");
    Check(Int32At(model, TTriStrips_TriangleCount) == 2, "2 triangles");
    Check(Int32At(model, TTriStrips_StripCount) == 2 && ArrayLength(strips) == 2, "2 strips");
    /* The flag is a single byte, so it is read as one and not through Int32At. */
    Check(((const unsigned char*)model)[TTriStrips_HasNormals] == 1 && ArrayLength(normals) == 4, "normals");
    Check(FloatAt(model, TTriStrips_MaxX) == 1.0f && FloatAt(model, TTriStrips_MinY) == 0.0f, "box");
    Check(FloatAt(model, TTriStrips_CenterX) == 0.5f, "centre");
    if (vertices) {
        /* Vertices lie end to end, TVertex_Size bytes each, so the one with index 2 starts two
           sizes in. */
        const char* third = vertices + 2 * TVertex_Size;
        Check(DoubleAt(third, TVertex_X) == 1.0 && DoubleAt(third, TVertex_Y) == 1.0 && DoubleAt(third, TVertex_Z) == 0.0,
              "vertex 2 is (1, 1, 0)");
    }
    /* Normals use the same record layout as vertices, hence the TVertex offsets. */
    if (normals) Check(DoubleAt(normals + TVertex_Size, TVertex_Z) == 1.0, "normal 1 is (0, 0, 1)");
    if (strips) {
        /* A strip record holds only a pointer to its indices, which are an array of their own with
           its own length. The strips pointer itself is the address of strip 0. */
        indices = PointerAt(strips, TStrip_Indices);
        Check(Int32At(strips, TStrip_Len) == 4 && ArrayLength(indices) == 4, "strip 0 has 4 indices");
        /* The colour is three 4-byte floats in a row, at steps of 4 from TStrip_Color. */
        Check(FloatAt(strips, TStrip_Color) == 1.0f && FloatAt(strips, TStrip_Color + 4) == 0.5f &&
                  FloatAt(strips, TStrip_Color + 8) == 0.0f,
              "strip 0 colour 1 0.5 0");
        Check(Int32At(strips, TStrip_Reserved) == 0, "strip 0 reserved word 0");
        if (indices)
            Check(Int32At(indices, 0) == 1 && Int32At(indices, TIndex_Size) == 2 &&
                      Int32At(indices, 2 * TIndex_Size) == 0 && Int32At(indices, 3 * TIndex_Size) == 3,
                  "strip 0 indices 1 2 0 3");
    }
}

static void RunExample(HMODULE library, const char* path) {
    TMainModuleFunc run = (TMainModuleFunc)Entry(library, PLOM_MAIN_MODULE_FUNC_NAME);
    TFreeDataFunc freeData = (TFreeDataFunc)Entry(library, PLOM_FREE_DATA_NAME);
    /* Setup data the host builds itself: a length byte, then the name. */
    uint8_t buffer[SetupBufferSize];
    TSetupData setup;
    TDataList* list;
    size_t n = strlen(path);
    if (!run || !freeData) {
        ++failures;
        return;
    }
    /* The length has to fit in one byte and also sets how much is copied, so too long a path is
       refused before either is used. */
    if (n > MaxSetupNameLength) {
        fprintf(stderr, "c_host: the path is longer than %d characters\n", (int)MaxSetupNameLength);
        ++failures;
        return;
    }
    memset(buffer, 0, sizeof buffer);
    /* For "a.plom" byte 0 is 6 and the name fills bytes 1 to 6. The terminator is not copied; the
       bytes after the name are zero from the memset. */
    buffer[0] = (uint8_t)n;
    memcpy(buffer + 1, path, n);
    setup.Buffer = buffer;
    /* The size is that of the whole buffer, not of the name in it. */
    setup.Size = SetupBufferSize;

    list = run(&setup, NULL, NULL);
    Check(list != NULL, "the run returns a data list");
    if (!list) return;
    Check(list->Count == 1, "one item");
    Check(list->Items[0].TypeCode == TriStripsTypeCode, "item type 23");
    Check(list->Items[0].Param1 == ItemParam1 && list->Items[0].Param2 == ItemParam2 &&
              list->Items[0].Param3 == ItemParam3,
          "item parameters 4 0 0");
    /* The buffer is the host's own, on its stack: the module may read it but must neither change
       nor replace it. */
    Check(setup.Buffer == buffer && buffer[0] == (uint8_t)n, "setup data unchanged");
    if (list->Items[0].Data) CheckModel(list->Items[0].Data);
    printf("c_host: loaded \"%s\": %d vertices, %d triangles, %d strips\n",
           PointerAt(list->Items[0].Data, TTriStrips_Name), (int)Int32At(list->Items[0].Data, TTriStrips_VertexCount),
           (int)Int32At(list->Items[0].Data, TTriStrips_TriangleCount),
           (int)Int32At(list->Items[0].Data, TTriStrips_StripCount));

    /* The module releases the model; the list and its item are the host's. */
    Check(freeData(NULL) == 0, "PLOMLoader_FREE_DATA returns 0");
    /* The items go before the list, because their address is read from it. */
    Check(HeapFree(GetProcessHeap(), 0, list->Items) != 0, "the TDataItem is a process heap block");
    Check(HeapFree(GetProcessHeap(), 0, list) != 0, "the TDataList is a process heap block");
}

int main(int argc, char** argv) {
    HMODULE library;
    if (argc != 2) {
        fprintf(stderr, "usage: c_host EXAMPLE.plom\n");
        return 2;
    }
    library = LoadLibraryA(PLOM_MODULE_FILE_NAME);
    if (!library) {
        fprintf(stderr, "c_host: cannot load %s (error %lu)\n", PLOM_MODULE_FILE_NAME, (unsigned long)GetLastError());
        return 1;
    }
    CheckModuleList(library);
    RunExample(library, argv[1]);
    /* Only now, when no more entry points are called and the module has released its model; the
       function pointers are invalid after this. */
    FreeLibrary(library);
    if (failures) {
        fprintf(stderr, "c_host: %d checks failed\n", failures);
        return 1;
    }
    printf("c_host: every check passed\n");
    return 0;
}
