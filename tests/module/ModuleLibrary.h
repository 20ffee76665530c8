#pragma once
// Loads PLOMLoader_module.dll from the test program's folder, as the host
// does, and reaches its entry points by name.
#include <windows.h>

#include "module/VEXO_Include.h"

struct ModuleLibrary {
    HMODULE Library = nullptr;
    TDllDescr*(__stdcall* Get_Modules)() = nullptr;
    int32_t(__stdcall* Free_DLL_Descr)(TDllDescr*) = nullptr;
    TDataList*(__stdcall* MainModuleFunc)(TSetupData*, void*, void*) = nullptr;
    TSetupData*(__stdcall* SetupFunc)(TSetupData*) = nullptr;
    int32_t(__stdcall* FreeData)(void*) = nullptr;
    int32_t(__stdcall* FreeSetupData)(TSetupData*) = nullptr;
    int32_t(__stdcall* FreeState)(void*) = nullptr;
    const char*(__stdcall* HelpFunc)() = nullptr;

    static constexpr const char* FileName = "PLOMLoader_module.dll";

    bool Load() {
        Library = LoadLibraryA(FileName);
        if (!Library) return false;
        Bind(Get_Modules, "Get_Modules");
        Bind(Free_DLL_Descr, "Free_DLL_Descr");
        Bind(MainModuleFunc, "PLOMLoader_MAIN_MODULE_FUNC");
        Bind(SetupFunc, "PLOMLoader_SETUP_FUNC");
        Bind(FreeData, "PLOMLoader_FREE_DATA");
        Bind(FreeSetupData, "PLOMLoader_FREE_SETUP_DATA");
        Bind(FreeState, "PLOMLoader_FREE_STATE");
        Bind(HelpFunc, "PLOMLoader_HELP_FUNC");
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

private:
    template <class F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(Proc(name));
    }
};
