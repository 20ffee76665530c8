// The library under Wine with the borlndmm.dll stand-in loaded first, as the
// host has it: exports, start-up, the module list and its blocks, the
// version resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "BorlndmmStandIn.h"
#include "ModuleLibrary.h"
#include "platform/FpuControl.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/windows/TestThread.h"

namespace {

using plomtest::FaultMode;
using plomtest::SweepFaults;

BorlndmmStandIn& Mm() {
    static BorlndmmStandIn* mm = [] {
        auto* m = new BorlndmmStandIn;
        if (!m->Load()) m = nullptr;
        return m;
    }();
    if (!mm) throw std::runtime_error("borlndmm.dll stand-in is missing");
    return *mm;
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        Mm();
        ASSERT_TRUE(module.Load()) << "LoadLibrary error " << GetLastError();
    }
    // Clears any failure still armed when an assertion left a test early; the module member
    // unloads the library afterwards, in its destructor.
    void TearDown() override { Mm().FailNthAllocation(0); }
    ModuleLibrary module;
};

// The names spelt out: this pins the export table as every host sees it.
TEST_F(Frame, ExportsAreTheEightNamesAtOrdinalsOneToEight) {
    const char* names[] = {"Get_Modules", "Free_DLL_Descr", "PLOMLoader_MAIN_MODULE_FUNC",
                           "PLOMLoader_SETUP_FUNC", "PLOMLoader_FREE_DATA", "PLOMLoader_FREE_SETUP_DATA",
                           "PLOMLoader_FREE_STATE", "PLOMLoader_HELP_FUNC"};
    for (int ordinal = 1; ordinal <= 8; ++ordinal) {
        void* byName = module.Proc(names[ordinal - 1]);
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        // MAKEINTRESOURCEA puts the number itself in the pointer argument, which GetProcAddress
        // then takes as an ordinal and not as a text.
        EXPECT_EQ(byName, module.Proc(MAKEINTRESOURCEA(ordinal))) << names[ordinal - 1];
    }
    EXPECT_EQ(module.Proc(MAKEINTRESOURCEA(9)), nullptr);
    // The stdcall forms, where the number after @ is the size of the arguments in bytes: @12
    // stands for three of 4 bytes. Only the bare names may be exported.
    for (const char* decorated : {"Get_Modules@0", "_Get_Modules@0", "Free_DLL_Descr@4",
                                  "PLOMLoader_MAIN_MODULE_FUNC@12", "DllMain@12"})
        EXPECT_EQ(module.Proc(decorated), nullptr) << decorated;
}

// Start-up allocates nothing that the host would see left over, and unloading
// gives back whatever the library took.
TEST_F(Frame, LoadAndUnloadLeaveNoBlocks) {
    // SetUp has already loaded the library. Without this unload the Load below would only raise
    // its reference count, and start-up would not run between the two block counts.
    module.Unload();
    const int before = Mm().LiveBlocks();
    ASSERT_TRUE(module.Load());
    EXPECT_EQ(Mm().LiveBlocks(), before);
    module.Unload();
    EXPECT_EQ(Mm().LiveBlocks(), before);
}

// The host thread starts the way Wine starts threads (53-bit precision) and
// with division by zero unmasked; loading the module must leave 64-bit
// precision and every exception masked behind.
class FrameHostControlWord : public Frame, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(FrameHostControlWord, LoadingSetsTheControlWordOfTheLoadingThread) {
    // The fixture's copy has to go first, so that the load on the host thread is the one that runs
    // the library's process start-up.
    module.Unload();
    const uint16_t start = GetParam();
    // These starting values fail the checks below if the thread returns early because the load
    // failed.
    uint16_t after = 0;
    double quotient = 0;
    long double tiny = 0;
    TestThread host([&] {
        SetFpuControlWord(start);
        ModuleLibrary m;
        if (!m.Load()) return;
        after = GetFpuControlWord();
        // volatile keeps the compiler from working out the results itself, so the division and the
        // sums run under the control word that the load left behind.
        volatile double one = 1.0, zero = 0.0;
        quotient = one / zero;
        // 1 + 2^-60 needs 61 bits of mantissa. With 64 bits the small part survives the
        // subtraction; with 53 the sum rounds to 1 and tiny is 0.
        volatile long double a = 1.0L, b = std::ldexp(1.0L, -60);
        tiny = (a + b) - a;
    });
    host.Join();
    // Bit 0x40 of the x87 control word is reserved and says nothing about masks or precision, so
    // it is left out of the comparison.
    EXPECT_EQ(after & ~0x40, ModuleFpuControlWord) << std::hex << start;
    EXPECT_TRUE(std::isinf(quotient));
    EXPECT_GT(tiny, 0.0L) << "64-bit mantissa";
}

// 0x027F is 53-bit with every exception masked; 0x027B clears bit 2, which unmasks division by
// zero; 0x0372 has 64-bit precision but leaves invalid operation, division by zero and overflow
// unmasked.
INSTANTIATE_TEST_SUITE_P(Start, FrameHostControlWord,
                         ::testing::Values(uint16_t(0x027F), uint16_t(0x027B), uint16_t(0x0372)),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             // gtest accepts only letters, digits and underscores in a parameter's
                             // name, hence a form such as Word027F.
                             char name[16];
                             std::snprintf(name, sizeof name, "Word%04X", info.param);
                             return std::string(name);
                         });

void ExpectBlock(const void* p, int size, const char* what) {
    EXPECT_TRUE(Mm().IsLiveBlock(p)) << what;
    EXPECT_EQ(Mm().BlockSize(p), size) << what;
}

TEST_F(Frame, ModuleListHoldsTheValuesInBlocksOfTheStandInAllocator) {
    const int before = Mm().LiveBlocks();
    TDllDescr* d = module.Get_Modules();
    ASSERT_NE(d, nullptr);
    // The descriptor, the module array, two names, two type lists and the output entries. The
    // empty input list has no entries block.
    EXPECT_EQ(Mm().LiveBlocks() - before, 7);
    ExpectBlock(d, 8, "TDllDescr");
    ASSERT_EQ(d->Count, 1);
    // One module of five 4-byte fields: the kind, two name pointers and two list pointers. The
    // name sizes below count the terminating zero, so 10 characters take 11 bytes.
    ExpectBlock(d->Modules, 20, "module array");
    const TModuleDescr& m = d->Modules[0];
    EXPECT_EQ(m.Kind, 1);
    EXPECT_STREQ(m.ShortName, "PLOMLoader");
    ExpectBlock(m.ShortName, 11, "short name");
    EXPECT_STREQ(m.DisplayName, "TriStrip Loader");
    ExpectBlock(m.DisplayName, 16, "display name");
    ExpectBlock(m.Inputs, 8, "input list");
    EXPECT_EQ(m.Inputs->Count, 0);
    EXPECT_EQ(m.Inputs->Entries, nullptr);
    ExpectBlock(m.Outputs, 8, "output list");
    ASSERT_EQ(m.Outputs->Count, 1);
    ExpectBlock(m.Outputs->Entries, 8, "output entries");
    EXPECT_EQ(m.Outputs->Entries[0].TypeCode, 23);
    EXPECT_EQ(m.Outputs->Entries[0].Extra, nullptr);

    // Saved now because the pointer lives in the module array, which Free_DLL_Descr releases; m
    // must not be read after that call.
    TTypeList* inputs = m.Inputs;
    EXPECT_EQ(module.Free_DLL_Descr(d), 0);
    // Left: the TDllDescr and the input list, which the host releases.
    EXPECT_EQ(Mm().LiveBlocks() - before, 2);
    EXPECT_TRUE(Mm().IsLiveBlock(d));
    EXPECT_TRUE(Mm().IsLiveBlock(inputs));
    EXPECT_EQ(Mm().FreeMem(inputs), 0);
    EXPECT_EQ(Mm().FreeMem(d), 0);
    EXPECT_EQ(Mm().LiveBlocks(), before);
}

TEST_F(Frame, TwoCallsGiveIndependentLists) {
    const int before = Mm().LiveBlocks();
    TDllDescr* first = module.Get_Modules();
    TDllDescr* second = module.Get_Modules();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->Modules, second->Modules);
    EXPECT_NE(first->Modules[0].ShortName, second->Modules[0].ShortName);
    TTypeList* firstInputs = first->Modules[0].Inputs;
    EXPECT_EQ(module.Free_DLL_Descr(first), 0);
    // Read after the first list is gone: a text or entry shared between the two lists would
    // already have been released.
    EXPECT_STREQ(second->Modules[0].DisplayName, "TriStrip Loader");
    EXPECT_EQ(second->Modules[0].Outputs->Entries[0].TypeCode, 23);
    TTypeList* secondInputs = second->Modules[0].Inputs;
    EXPECT_EQ(module.Free_DLL_Descr(second), 0);
    // Each Free_DLL_Descr leaves two blocks to the host, so two lists leave four.
    for (void* p : {static_cast<void*>(firstInputs), static_cast<void*>(first),
                    static_cast<void*>(secondInputs), static_cast<void*>(second)})
        EXPECT_EQ(Mm().FreeMem(p), 0);
    EXPECT_EQ(Mm().LiveBlocks(), before);
}

// A list entry whose Extra holds a block: Free_DLL_Descr releases it too.
TEST_F(Frame, FreeReleasesExtraBlocksOfOutputEntries) {
    const int before = Mm().LiveBlocks();
    TDllDescr* d = module.Get_Modules();
    ASSERT_NE(d, nullptr);
    void* extra = Mm().GetMem(5);
    d->Modules[0].Outputs->Entries[0].Extra = extra;
    TTypeList* inputs = d->Modules[0].Inputs;
    EXPECT_EQ(module.Free_DLL_Descr(d), 0);
    EXPECT_FALSE(Mm().IsLiveBlock(extra));
    Mm().FreeMem(inputs);
    Mm().FreeMem(d);
    EXPECT_EQ(Mm().LiveBlocks(), before);
}

// The list's seven blocks, each made to fail once and from then on.
TEST_F(Frame, ExhaustedAllocatorAtEachBlockGivesNilAndLeaksNothing) {
    const int before = Mm().LiveBlocks();
    // With n from 1 to 7 one of the list's requests fails, and the blocks already taken must be
    // given back. At n = 8 no request is left to fail, so the list comes back complete.
    SweepFaults([](int n, FaultMode mode) { Mm().FailNthAllocation(n, mode == FaultMode::Persistent); },
                [&](int n, FaultMode) {
                    TDllDescr* d = module.Get_Modules();
                    const bool faulted = Mm().InjectedFaults() > 0;
                    // Switched off before the checks, so that a persistent failure does not
                    // outlast this step.
                    Mm().FailNthAllocation(0);
                    if (faulted) {
                        EXPECT_EQ(d, nullptr);
                    } else {
                        ASSERT_NE(d, nullptr);
                        EXPECT_EQ(n, 8) << "the list takes seven blocks";
                        TTypeList* inputs = d->Modules[0].Inputs;
                        module.Free_DLL_Descr(d);
                        Mm().FreeMem(inputs);
                        Mm().FreeMem(d);
                    }
                    EXPECT_EQ(Mm().LiveBlocks(), before);
                },
                [] { return Mm().InjectedFaults(); });
}

// A block the allocator refuses does not stop the release of the others.
TEST_F(Frame, RefusedReleaseInFreeDoesNotStopTheRest) {
    const int before = Mm().LiveBlocks();
    TDllDescr* d = module.Get_Modules();
    ASSERT_NE(d, nullptr);
    char* displayName = d->Modules[0].DisplayName;
    TTypeList* inputs = d->Modules[0].Inputs;
    // Four of the seven blocks still go: the entries, the output list, the short name and the
    // module array. The refused display name joins the two the host releases anyway, which makes
    // three.
    Mm().FailNthRelease(3);  // entries, output list, then the display name
    EXPECT_EQ(module.Free_DLL_Descr(d), 0);
    // The test releases the remaining blocks itself, so refusals have to be off by then.
    Mm().FailNthRelease(0);
    EXPECT_EQ(Mm().LiveBlocks() - before, 3);
    EXPECT_TRUE(Mm().IsLiveBlock(displayName));
    for (void* p : {static_cast<void*>(displayName), static_cast<void*>(inputs), static_cast<void*>(d)})
        EXPECT_EQ(Mm().FreeMem(p), 0);
    EXPECT_EQ(Mm().LiveBlocks(), before);
}

// 040904e4 selects the strings for US English (0409) in code page 1252 (hexadecimal 04e4). The
// value found points into info, so it is copied out; a missing name gives a text that shows up in
// the failed comparison.
std::string VersionString(const std::vector<char>& info, const char* name) {
    std::string key = std::string("\\StringFileInfo\\040904e4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<absent>";
    return std::string(value);
}

TEST_F(Frame, VersionResourceNamesTheLibrary) {
    char path[MAX_PATH];
    // The path comes from the loaded module's handle, so the resource read is that of the very
    // file under test.
    ASSERT_GT(GetModuleFileNameA(module.Library, path, MAX_PATH), 0u);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two 16-bit parts of the version: 0x00000009 is 0.9 and 0x00000023 is 0.35,
    // together 0.9.0.35. Likewise 0x00010003 is 1.3.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000009u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000023u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);
    // Spelt out: this pins the resource as Windows shows it to the user.
    const struct {
        const char* name;
        const char* value;
    } strings[] = {{"FileVersion", "0.9.0.35"}, {"ProductVersion", "1.3.0.0"},
                   {"FileDescription", "PLOM loader"}, {"InternalName", "PLOMLoader"},
                   {"ProductName", "VEXO"}, {"OriginalFilename", "PLOMLoader_module.dll"},
                   {"LegalCopyright", "Copyright (C) 2002 PLOM Loader project"}};
    for (const auto& s : strings) EXPECT_EQ(VersionString(info, s.name), s.value) << s.name;
}

}  // namespace
