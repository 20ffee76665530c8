#pragma once
// Loads PLOMLoader_module.dll from the test program's folder, as the host
// does, and reaches its entry points by name.
#include <windows.h>

#include "host/ModuleEntryPoints.h"

struct ModuleLibrary : ModuleEntryPoints {
    HMODULE Library = nullptr;

    static constexpr const char* FileName = PLOM_MODULE_FILE_NAME;

    bool Load() {
        Library = LoadLibraryA(FileName);
        if (!Library) return false;
        BindAll(Library);
        return Get_Modules && Free_DLL_Descr;
    }
    void Unload() {
        if (Library) FreeLibrary(Library);
        Library = nullptr;
    }
    ~ModuleLibrary() { Unload(); }

    void* Proc(const char* nameOrOrdinal) const {
        return reinterpret_cast<void*>(GetProcAddress(Library, nameOrOrdinal));
    }
};
