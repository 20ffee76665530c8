// vexohost: a small stand-in for the visualisation host. It loads the module
// library as the host does (the shared memory manager first, when there is
// one), and drives it through its exported entry points only.
//   vexohost list | help | setup [--previous FILE] | run [--all] [FILE]
//   vexohost render FILE OUT.png [--size WxH] [--view iso|top|front|side] [--index-base 0|1|auto]
// With PLOM_HEADLESS=1 (no display of the user's) it answers the module's
// windows itself and prints what they say on standard error.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "contract/vexo_host.h"
#include "host/HeadlessWindows.h"
#include "host/ModelPrinter.h"
#include "host/ModuleEntryPoints.h"
#include "host/RenderCommand.h"
#include "platform/SharedMem.h"

namespace {

struct Module : ModuleEntryPoints {
    HMODULE library = nullptr;
    // Every entry point a command calls must be there before it starts.
    template <class... F>
    static bool Have(F... entries) {
        if ((... && (entries != nullptr))) return true;
        std::fprintf(stderr, "vexohost: the module lacks an entry point of this command\n");
        return false;
    }
    bool Load() {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir(path, n);
        dir.erase(dir.find_last_of("\\/") + 1);
        const std::string dll = dir + PLOM_MODULE_FILE_NAME;
        library = LoadLibraryExA(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) {
            std::fprintf(stderr, "vexohost: cannot load %s (error %lu)\n", dll.c_str(), GetLastError());
            return false;
        }
        BindAll(library);
        return true;
    }
};

// The host's own blocks come from the same shared allocator as the module's.
void Release(void* block) {
    if (block && SharedFreeMem(block) != 0) std::fprintf(stderr, "vexohost: a block was refused\n");
}

// Setup data as the host keeps it: a length byte and at most 150 characters.
TSetupData* MakeSetupData(const char* fileName) {
    auto* buffer = static_cast<uint8_t*>(SharedGetMem(SetupBufferSize));
    auto* setup = static_cast<TSetupData*>(SharedGetMem(sizeof(TSetupData)));
    if (!buffer || !setup) {
        Release(buffer);
        Release(setup);
        return nullptr;
    }
    size_t n = std::strlen(fileName);
    if (n > static_cast<size_t>(MaxSetupNameLength)) {
        std::fprintf(stderr, "vexohost: the file name is cut to %d characters\n", MaxSetupNameLength);
        n = MaxSetupNameLength;
    }
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, fileName, n);
    setup->Buffer = buffer;
    setup->Size = SetupBufferSize;
    return setup;
}

void ReleaseOwnSetupData(TSetupData* setup) {
    if (!setup) return;
    Release(setup->Buffer);
    Release(setup);
}

std::string SetupName(const TSetupData* setup) {
    return std::string(reinterpret_cast<const char*>(setup->Buffer) + 1, setup->Buffer[0]);
}

void PrintTypes(const char* what, const TTypeList* list) {
    const int32_t count = list ? list->Count : 0;
    std::printf("  %s: %d", what, count);
    for (int32_t i = 0; i < count; ++i)
        std::printf("%stype %d", i ? ", " : " (", list->Entries[i].TypeCode);
    std::printf("%s\n", count ? ")" : "");
}

int List(Module& m) {
    if (!Module::Have(m.Get_Modules, m.Free_DLL_Descr)) return 2;
    TDllDescr* descr = m.Get_Modules();
    if (!descr) {
        std::printf("no module list\n");
        return 1;
    }
    std::printf("allocator: %s\n", GetModuleHandleA(BORLNDMM_LIBRARY_NAME) ? BORLNDMM_LIBRARY_NAME : "process heap");
    std::printf("modules: %d\n", descr->Count);
    for (int32_t i = 0; i < descr->Count; ++i) {
        const TModuleDescr& d = descr->Modules[i];
        std::printf("module %d: kind %d, short name \"%s\", display name \"%s\"\n", i + 1, d.Kind,
                    d.ShortName, d.DisplayName);
        PrintTypes("inputs", d.Inputs);
        PrintTypes("outputs", d.Outputs);
    }
    // The module leaves the list record and the input lists to the host.
    TTypeList* inputs = descr->Count == 1 ? descr->Modules[0].Inputs : nullptr;
    m.Free_DLL_Descr(descr);
    Release(inputs);
    Release(descr);
    return 0;
}

int Help(Module& m) {
    if (!Module::Have(m.HelpFunc)) return 2;
    for (const char* p = m.HelpFunc(); *p; ++p)
        if (*p != '\r') std::putchar(*p);
    std::putchar('\n');
    return 0;
}

// The dialog gives full paths, so an earlier choice is kept as one.
std::string FullPath(const char* name) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : std::string(name);
}

int Setup(Module& m, const char* previousName) {
    if (!Module::Have(m.SetupFunc, m.FreeSetupData)) return 2;
    TSetupData* previous = nullptr;
    if (previousName && !(previous = MakeSetupData(FullPath(previousName).c_str()))) return 2;
    TSetupData* chosen = m.SetupFunc(previous);
    int status = 1;
    if (chosen) {
        std::printf("chosen: \"%s\"\n", SetupName(chosen).c_str());
        status = 0;
    } else {
        std::printf("no choice\n");
    }
    m.FreeSetupData(chosen);
    ReleaseOwnSetupData(previous);
    return status;
}

// Runs the module and hands the first item's record to `use`.
template <class Use>
int RunModule(Module& m, const char* fileName, Use use) {
    if (!Module::Have(m.MainModuleFunc, m.FreeData, m.FreeState)) return 2;
    TSetupData* setup = nullptr;
    if (fileName && !(setup = MakeSetupData(fileName))) return 2;
    TDataList* result = m.MainModuleFunc(setup, nullptr, nullptr);
    int status = 1;
    if (!result) {
        std::printf("no result\n");
    } else {
        status = result->Count >= 1 && result->Items[0].TypeCode == TriStripsTypeCode
                     ? use(result->Items[0].Data)
                     : 1;
        m.FreeData(nullptr);
        // The result list and its items belong to the host: released once, here.
        Release(result->Items);
        Release(result);
    }
    m.FreeState(nullptr);
    ReleaseOwnSetupData(setup);
    return status;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vexohost list | help | setup [--previous FILE] | run [--all] [FILE]\n"
                 "       vexohost render FILE OUT.png [--size WxH] [--view iso|top|front|side]"
                 " [--index-base 0|1|auto]\n"
                 "PLOM_HEADLESS=1: answer the module's windows and print them on standard error\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // As the host does: the shared memory manager is in the process before the module.
    LoadLibraryA(BORLNDMM_LIBRARY_NAME);
    InstallSharedMem();
    Module m;
    if (!m.Load()) return 2;
    // Outlives every command, so no window of the module waits unseen.
    std::unique_ptr<HeadlessWindows> headless;
    if (HeadlessRequested()) headless.reset(new HeadlessWindows);
    // Without a display every message box is lost unseen: say so, or a
    // refused file would end in a bare "no result".
    if (command != "list" && command != "help" && !WindowsCanBeMade())
        std::fputs("vexohost: no display (DISPLAY is unset or cannot be reached): the module's message "
                   "boxes and dialogs cannot appear, so a refused file ends in \"no result\" alone; set "
                   "DISPLAY, or use scripts/run-example.sh, which starts a display of its own\n",
                   stderr);
    if (command == "list" && argc == 2) return List(m);
    if (command == "help" && argc == 2) return Help(m);
    if (command == "setup" && argc == 2) return Setup(m, nullptr);
    if (command == "setup" && argc == 4 && std::strcmp(argv[2], "--previous") == 0) return Setup(m, argv[3]);
    if (command == "run") {
        const bool all = argc >= 3 && std::strcmp(argv[2], "--all") == 0;
        const int first = all ? 3 : 2;
        if (argc <= first + 1) {
            return RunModule(m, argc == first + 1 ? argv[first] : nullptr, [all](void* record) {
                PrintModel(stdout, record, all);
                return 0;
            });
        }
    }
    if (command == "render" && argc >= 4) {
        return RunModule(m, argv[2], [&](void* record) { return RenderRecord(record, argc - 3, argv + 3); });
    }
    return Usage();
}
