// The library's exports and its start-up. Every entry point is the edge at
// which failures of the module end: nothing is thrown across it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "contract/ResultCodes.h"
#include "contract/Version.h"
#include "contract/vexo_host.h"
#include "loader/Deklarace.h"
#include "loader/PLOM_parser.h"
#include "loader/SharedAlloc.h"
#include "module/RuntimeReload.h"
#include "platform/FpuControl.h"
#include "platform/SharedMem.h"
#include "ui/PLOMLoader_SetupDlg.h"
#include "ui/StatusMessages.h"
#include "ui/bug.h"

namespace {

constexpr char ShortName[] = PLOM_MODULE_SHORT_NAME;
constexpr char DisplayName[] = PLOM_MODULE_DISPLAY_NAME;
constexpr char ModuleText[] = "PlomLoader version " PLOM_VERSION_TEXT " (" PLOM_VERSION_DATE ")";

// The model handed out by the last successful load, until PLOMLoader_FREE_DATA.
TTriStrips* CurrentModel = nullptr;

// Blocks taken while a result is built; released again, newest first,
// unless the result is handed over.
class PendingBlocks {
public:
    ~PendingBlocks() {
        while (count_ > 0) ReleaseQuietly(blocks_[--count_]);
    }
    template <class T>
    T* Take(int32_t size) {
        if (count_ == Capacity) throw Exception("Too many pending blocks");
        void* block = GetMem(size);  // raises EOutOfMemory
        blocks_[count_++] = block;
        return static_cast<T*>(block);
    }
    void HandOver() { count_ = 0; }
    static void ReleaseQuietly(void* block) noexcept {
        try {
            FreeMem(block);
        } catch (...) {
            // The allocator refused the block: nothing better to do than go on.
        }
    }

private:
    static constexpr int Capacity = 8;  // the module list, the largest result, takes 7
    void* blocks_[Capacity];
    int count_ = 0;
};

char* CopyText(PendingBlocks& blocks, const char* text) {
    const int32_t size = static_cast<int32_t>(std::strlen(text)) + 1;
    char* copy = blocks.Take<char>(size);
    std::memcpy(copy, text, static_cast<size_t>(size));
    return copy;
}

// The module list, in the order the host expects the blocks to be made.
TDllDescr* BuildModuleList() {
    PendingBlocks blocks;
    auto* descr = blocks.Take<TDllDescr>(sizeof(TDllDescr));
    descr->Count = 1;
    descr->Modules = nullptr;
    TModuleDescr* module = descr->Modules = blocks.Take<TModuleDescr>(sizeof(TModuleDescr));
    *module = TModuleDescr{ModuleKind, nullptr, nullptr, nullptr, nullptr};
    module->ShortName = CopyText(blocks, ShortName);
    module->DisplayName = CopyText(blocks, DisplayName);
    module->Inputs = blocks.Take<TTypeList>(sizeof(TTypeList));
    *module->Inputs = TTypeList{0, nullptr};
    module->Outputs = blocks.Take<TTypeList>(sizeof(TTypeList));
    *module->Outputs = TTypeList{1, nullptr};
    module->Outputs->Entries = blocks.Take<TTypeEntry>(sizeof(TTypeEntry));
    *module->Outputs->Entries = TTypeEntry{TriStripsTypeCode, nullptr};
    blocks.HandOver();
    return descr;
}

// The bug alert is the report of last resort: if even it fails, the entry
// point still returns normally.
void ReportBug(const char* where, const char* part) noexcept {
    try {
        ShowBugAlert(ModuleText, {std::string("where: ") + where, std::string("part: ") + part});
    } catch (...) {
    }
}

void ShowStatusQuietly(int32_t code) noexcept {
    try {
        ShowStatusMessage(code);
    } catch (...) {
    }
}

// The name in a setup buffer: a length byte and that many characters. A
// length beyond the buffer's 150 characters is cut there.
AnsiString SetupFileName(const TSetupData& setup) {
    if (!setup.Buffer) return AnsiString();
    const size_t n = std::min<size_t>(setup.Buffer[0], MaxSetupNameLength);
    return AnsiString(reinterpret_cast<const char*>(setup.Buffer) + 1, n);
}

// The dialog, shown when the host passes no setup data. False when the user
// did not confirm it, or it could not be shown.
bool AskForFileName(AnsiString& name) {
    try {
        TSetDlg dialog;
        if (dialog.ShowModal() != 1) return false;
        const std::string chosen = dialog.SelectedFileName();
        name.assign(chosen.data(), chosen.size());
        return true;
    } catch (...) {
        return false;
    }
}

// The one-item result list for a loaded model; nil after showing why not.
TDataList* ExchangeData(TTriStrips* model) {
    TDataList* list;
    try {
        list = static_cast<TDataList*>(GetMem(sizeof(TDataList)));
    } catch (const EOutOfMemory&) {
        ShowStatusQuietly(CodeMemoryError);
        return nullptr;
    }
    try {
        list->Count = 1;
        list->Items = static_cast<TDataItem*>(GetMem(sizeof(TDataItem)));
        TDataItem& item = list->Items[0];
        item.TypeCode = TriStripsTypeCode;
        item.Data = model;
        item.Param1 = ItemParam1;
        item.Param2 = ItemParam2;
        item.Param3 = ItemParam3;
        return list;
    } catch (...) {
        // The host never sees this list, so it cannot release it: we do.
        PendingBlocks::ReleaseQuietly(list);
        ReportBug("PLOMLoader_MAIN_MODULE_FUNC", "Data exchange");
        return nullptr;
    }
}

TDataList* Run(TSetupData* setup) {
    AnsiString fileName;  // the module's copy, released on every way out
    if (setup) {
        fileName = SetupFileName(*setup);
    } else if (!AskForFileName(fileName)) {
        ShowStatusQuietly(CodeNoFileName);
        return nullptr;
    }
    TTriStrips* model;
    try {
        model = CreateTriStrips();
    } catch (...) {
        ShowStatusQuietly(CodeMemoryError);
        return nullptr;
    }
    CurrentModel = model;  // a model held before is no longer reachable
    int32_t code;
    try {
        FpuControlScope fpu(ModuleFpuControlWord);
        code = LoadTriStripFile(std::string_view(fileName.data(), fileName.size()), *model);
    } catch (...) {
        code = CodeUnknownError;  // the loader shows its codes itself, but not this one
        ShowStatusQuietly(code);
    }
    if (code != CodeOk) {
        CurrentModel = nullptr;
        try {
            ReleaseTriStrips(model);
        } catch (...) {
            ReportBug("PLOMLoader_MAIN_MODULE_FUNC", "model data dispose");
        }
        return nullptr;
    }
    return ExchangeData(model);
}

// At most 150 characters of the selection, then the setup data around them.
TSetupData* MakeSetupData(const std::string& fileName) {
    PendingBlocks blocks;
    auto* buffer = blocks.Take<uint8_t>(SetupBufferSize);
    const size_t n = std::min<size_t>(fileName.size(), MaxSetupNameLength);
    std::memset(buffer, 0, SetupBufferSize);  // no stale bytes handed to the host
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, fileName.data(), n);
    auto* setup = blocks.Take<TSetupData>(sizeof(TSetupData));
    setup->Buffer = buffer;
    setup->Size = SetupBufferSize;
    blocks.HandOver();
    return setup;
}

TSetupData* Setup(const TSetupData* previous) {
    TSetDlg dialog;
    if (previous) {
        const AnsiString name = SetupFileName(*previous);
        try {
            dialog.PreselectFile(std::string(name.data(), name.size()));
        } catch (...) {
            // The file or its folder has gone: the dialog opens as without a choice.
        }
    }
    if (dialog.ShowModal() != 1) return nullptr;
    return MakeSetupData(dialog.SelectedFileName());
}

// The about text: twenty lines joined by CR LF, the last one without. It is
// written once into static storage, so every call returns the same text and
// none allocates.
const char* AboutText() {
    static char text[1024];
    if (text[0]) return text;
    const char* const lines[] = {
        "About this module",
        "Made by the PLOM Loader project, 2002",
        "Module development",
        "Maintained by the project's developers",
        "The project has no postal address:",
        "please write by e-mail",
        "to the address below.",
        "Telephone: none",
        "Fax: none",
        "Web: none",
        "",
        "PLOM Loader",
        "version " PLOM_VERSION_TEXT " (" PLOM_VERSION_DATE ")",
        "",
        "Made for the VEXO visualisation host",
        "by the PLOM Loader project",
        "",
        "Author",
        "The project's developers, with its reviewers",
    };
    size_t used = 0;
    for (const char* line : lines)
        used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, "%s\r\n", line));
    std::snprintf(text + used, sizeof text - used, "E-mail: %s", BugReportAddress);
    return text;
}

}  // namespace

extern "C" {

TDllDescr* __stdcall Get_Modules() {
    try {
        return BuildModuleList();
    } catch (...) {
        return nullptr;  // the allocator ran dry part-way: nothing was kept
    }
}

// Leaves the TDllDescr block and the input lists allocated, as hosts expect.
int32_t __stdcall Free_DLL_Descr(TDllDescr* descr) {
    if (!descr || !descr->Modules) return 0;
    for (int32_t m = 0; m < descr->Count; ++m) {
        TModuleDescr& module = descr->Modules[m];
        if (TTypeList* outputs = module.Outputs) {
            for (int32_t e = 0; outputs->Entries && e < outputs->Count; ++e)
                PendingBlocks::ReleaseQuietly(outputs->Entries[e].Extra);
            PendingBlocks::ReleaseQuietly(outputs->Entries);
            PendingBlocks::ReleaseQuietly(outputs);
        }
        PendingBlocks::ReleaseQuietly(module.DisplayName);
        PendingBlocks::ReleaseQuietly(module.ShortName);
    }
    PendingBlocks::ReleaseQuietly(descr->Modules);
    return 0;
}

TDataList* __stdcall PLOMLoader_MAIN_MODULE_FUNC(TSetupData* setup, void*, void*) {
    try {
        return Run(setup);
    } catch (...) {
        // Run handles every step after the copy of the file name itself; what
        // is left is that copy failing for want of memory.
        ShowStatusQuietly(CodeMemoryError);
        return nullptr;
    }
}

TSetupData* __stdcall PLOMLoader_SETUP_FUNC(TSetupData* previous) {
    try {
        return Setup(previous);
    } catch (...) {
        ReportBug("PLOMLoader_SETUP_FUNC", "setup");
        return nullptr;
    }
}

// The value is not read: there is one model at most, and it goes.
int32_t __stdcall PLOMLoader_FREE_DATA(void*) {
    TTriStrips* model = CurrentModel;
    CurrentModel = nullptr;  // also when the release fails
    try {
        ReleaseTriStrips(model);
    } catch (...) {
        ReportBug("PLOMLoader_FREE_DATA", "model data dispose");
    }
    return 0;
}

int32_t __stdcall PLOMLoader_FREE_SETUP_DATA(TSetupData* setup) {
    if (!setup) return 0;
    PendingBlocks::ReleaseQuietly(setup->Buffer);
    PendingBlocks::ReleaseQuietly(setup);
    return 0;
}

int32_t __stdcall PLOMLoader_FREE_STATE(void*) { return 0; }

const char* __stdcall PLOMLoader_HELP_FUNC() { return AboutText(); }

}  // extern "C"

// The exports have the types the host calls them by.
static_assert(std::is_same_v<decltype(&Get_Modules), TGetModulesFunc>);
static_assert(std::is_same_v<decltype(&Free_DLL_Descr), TFreeDllDescrFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_MAIN_MODULE_FUNC), TMainModuleFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_SETUP_FUNC), TSetupFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_FREE_DATA), TFreeDataFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_FREE_SETUP_DATA), TFreeSetupDataFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_FREE_STATE), TFreeStateFunc>);
static_assert(std::is_same_v<decltype(&PLOMLoader_HELP_FUNC), THelpFunc>);

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // The allocator first: every later step may allocate.
        InstallSharedMem();
        // In the loading thread, and it stays after LoadLibrary returns.
        SetFpuControlWord(ModuleFpuControlWord);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // FreeLibrary: the host goes on and may load the library again, so
        // the runtime gives back what it took for this load.
        ReleaseRuntimeAtUnload();
    }
    // At unload nothing of the module's own is released: a model still held
    // belongs to a host that is going away.
    return TRUE;
}
