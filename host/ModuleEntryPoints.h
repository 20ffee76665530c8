#pragma once
// The module library's eight entry points, reached by name as the host
// reaches them. Shared by the host stand-in and the tests that load the DLL.
#include <windows.h>

#include "module/VEXO_Include.h"

struct ModuleEntryPoints {
    TDllDescr*(__stdcall* Get_Modules)() = nullptr;
    int32_t(__stdcall* Free_DLL_Descr)(TDllDescr*) = nullptr;
    TDataList*(__stdcall* MainModuleFunc)(TSetupData*, void*, void*) = nullptr;
    TSetupData*(__stdcall* SetupFunc)(TSetupData*) = nullptr;
    int32_t(__stdcall* FreeData)(void*) = nullptr;
    int32_t(__stdcall* FreeSetupData)(TSetupData*) = nullptr;
    int32_t(__stdcall* FreeState)(void*) = nullptr;
    const char*(__stdcall* HelpFunc)() = nullptr;

    // Looks every entry point up in the loaded library; a missing one stays nil.
    void BindAll(HMODULE library) {
        Bind(library, Get_Modules, "Get_Modules");
        Bind(library, Free_DLL_Descr, "Free_DLL_Descr");
        Bind(library, MainModuleFunc, "PLOMLoader_MAIN_MODULE_FUNC");
        Bind(library, SetupFunc, "PLOMLoader_SETUP_FUNC");
        Bind(library, FreeData, "PLOMLoader_FREE_DATA");
        Bind(library, FreeSetupData, "PLOMLoader_FREE_SETUP_DATA");
        Bind(library, FreeState, "PLOMLoader_FREE_STATE");
        Bind(library, HelpFunc, "PLOMLoader_HELP_FUNC");
    }

private:
    template <class F>
    static void Bind(HMODULE library, F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
};
