#pragma once
// The module library's eight entry points, reached by name as the host
// reaches them. Shared by the host stand-in and the tests that load the DLL.
#include <windows.h>

#include "contract/vexo_host.h"

struct ModuleEntryPoints {
    TGetModulesFunc Get_Modules = nullptr;
    TFreeDllDescrFunc Free_DLL_Descr = nullptr;
    TMainModuleFunc MainModuleFunc = nullptr;
    TSetupFunc SetupFunc = nullptr;
    TFreeDataFunc FreeData = nullptr;
    TFreeSetupDataFunc FreeSetupData = nullptr;
    TFreeStateFunc FreeState = nullptr;
    THelpFunc HelpFunc = nullptr;

    // Looks every entry point up in the loaded library; a missing one stays nil.
    void BindAll(HMODULE library) {
        Bind(library, Get_Modules, VEXO_GET_MODULES_NAME);
        Bind(library, Free_DLL_Descr, VEXO_FREE_DLL_DESCR_NAME);
        Bind(library, MainModuleFunc, PLOM_MAIN_MODULE_FUNC_NAME);
        Bind(library, SetupFunc, PLOM_SETUP_FUNC_NAME);
        Bind(library, FreeData, PLOM_FREE_DATA_NAME);
        Bind(library, FreeSetupData, PLOM_FREE_SETUP_DATA_NAME);
        Bind(library, FreeState, PLOM_FREE_STATE_NAME);
        Bind(library, HelpFunc, PLOM_HELP_FUNC_NAME);
    }

private:
    template <class F>
    static void Bind(HMODULE library, F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
};
