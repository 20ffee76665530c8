// The module's whole protocol under Wine, driven as the host drives it:
// runs with and without setup data, setup, release, help, and the failures
// at the boundary with the allocator stand-in. The windows the module shows
// are worked from a second thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BorlndmmStandIn.h"
#include "ModuleLibrary.h"
#include "WindowWatch.h"
#include "contract/ResultCodes.h"
#include "contract/vexo_host.h"
#include "platform/FpuControl.h"
#include "tests/support/CaseName.h"
#include "tests/support/FaultSweep.h"
#include "ui/StatusMessages.h"

using namespace windriver;
using plomtest::FaultMode;
using plomtest::SweepFaults;

namespace {

// Short fixed paths, so that a 150-character name fits wherever the build is.
const std::string Dir = "C:\\plomrun";
const std::string Good = Dir + "\\good.plom";
const std::string Other = Dir + "\\sub\\other.plom";
const std::string Empty = Dir + "\\empty";
const std::string Missing = Dir + "\\missing.plom";
// 150 characters in all.
const std::string Long = Dir + "\\" + std::string(150 - Dir.size() - 1 - 5, 'n') + ".plom";

const char GoodText[] =
    "[info]\r\nformat    = plom\r\nname      = square\r\ndescript  = two triangles\r\n"
    "vertices  = 4\r\ntriangles = 2\r\nstrips    = 1\r\n\r\n"
    "[vertices]\r\ndim=2\r\n0.0 0.0\r\n1.0 0.0\r\n1.0 1.0\r\n0.0 1.0\r\n\r\n"
    "[triangles]\r\n0 1 2\r\n0 2 3\r\n\r\n[strips]\r\ncol=1.0 0.5 0.0\r\nlen=4\r\n1\r\n2\r\n0\r\n3\r\n";

void WriteFile(const std::string& path, const char* text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(h, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    CloseHandle(h);
}

BorlndmmStandIn& Mm() {
    static BorlndmmStandIn* mm = [] {
        auto* m = new BorlndmmStandIn;
        return m->Load() ? m : nullptr;
    }();
    if (!mm) throw std::runtime_error("borlndmm.dll stand-in is missing");
    return *mm;
}

// Offsets of the mesh record, as a host reads it.
int32_t VertexCount(const void* model) {
    int32_t n;
    std::memcpy(&n, static_cast<const char*>(model) + TTriStrips_VertexCount, 4);
    return n;
}
std::string ModelName(const void* model) {
    const char* name;
    std::memcpy(&name, static_cast<const char*>(model) + TTriStrips_Name, 4);
    return name ? name : "";
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(),
                                                  static_cast<int>(a.size()), b.data(),
                                                  static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The dialog's file list is its second list box.
void ChooseFileAndConfirm(HWND form, const std::string& entry) {
    HWND files = NthChild(form, "ListBox", 1);
    for (int i = 0; i < static_cast<int>(Items(files).size()); ++i)
        if (SameName(Items(files)[static_cast<size_t>(i)], entry)) SelectItem(files, i);
    ClickButton(FindChild(form, "Button", "OK"));
}

class Protocol : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const std::string& d : {Dir, Dir + "\\sub", Empty}) CreateDirectoryA(d.c_str(), nullptr);
        for (const std::string& f : {Good, Other, Long}) WriteFile(f, GoodText);
    }

    void SetUp() override {
        Mm();
        ASSERT_TRUE(module.Load()) << "LoadLibrary error " << GetLastError();
        ASSERT_TRUE(module.MainModuleFunc && module.SetupFunc && module.FreeData && module.FreeSetupData &&
                    module.FreeState && module.HelpFunc);
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        savedDirectory = cwd;
        ASSERT_TRUE(SetCurrentDirectoryA(Dir.c_str()));
        baseline = Mm().LiveBlocks();
    }
    void TearDown() override {
        Mm().FailNthAllocation(0);
        Mm().FailNthRelease(0);
        module.FreeData(nullptr);
        SetCurrentDirectoryA(savedDirectory.c_str());
    }

    // Setup data as the host builds it, from the shared allocator.
    TSetupData* HostSetupData(const std::string& name, int lengthByte = -1) {
        auto* buffer = static_cast<uint8_t*>(Mm().GetMem(SetupBufferSize));
        auto* setup = static_cast<TSetupData*>(Mm().GetMem(sizeof(TSetupData)));
        std::memset(buffer, 'x', SetupBufferSize);
        const size_t n = std::min<size_t>(name.size(), MaxSetupNameLength);
        buffer[0] = static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(n));
        std::memcpy(buffer + 1, name.data(), n);
        *setup = TSetupData{buffer, SetupBufferSize};
        return setup;
    }
    void ReleaseHostSetupData(TSetupData* setup) {
        EXPECT_EQ(Mm().FreeMem(setup->Buffer), 0);
        EXPECT_EQ(Mm().FreeMem(setup), 0);
    }
    // The host's share of a run's result.
    void ReleaseResult(TDataList* list) {
        EXPECT_EQ(Mm().FreeMem(list->Items), 0);
        EXPECT_EQ(Mm().FreeMem(list), 0);
    }
    // PLOMLoader_FREE_DATA, and how many blocks it gave back.
    int FreeDataReleased() {
        const int before = Mm().LiveBlocks();
        EXPECT_EQ(module.FreeData(nullptr), 0);
        return before - Mm().LiveBlocks();
    }
    std::string SetupName(const TSetupData* s) {
        return std::string(reinterpret_cast<const char*>(s->Buffer) + 1, s->Buffer[0]);
    }

    ModuleLibrary module;
    std::string savedDirectory;
    int baseline = 0;
};

TEST_F(Protocol, RunWithSetupDataHandsOverTheLoadedModel) {
    TSetupData* setup = HostSetupData(Good);
    std::vector<uint8_t> bufferBefore(setup->Buffer, setup->Buffer + SetupBufferSize);
    WindowWatch watch;
    TDataList* list = module.MainModuleFunc(setup, reinterpret_cast<void*>(7), reinterpret_cast<void*>(9));
    EXPECT_TRUE(watch.Stop().empty()) << watch.Stop()[0].Caption;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Mm().BlockSize(list), 12);
    ASSERT_EQ(list->Count, 1);
    EXPECT_EQ(Mm().BlockSize(list->Items), 24);
    const TDataItem& item = list->Items[0];
    EXPECT_EQ(item.TypeCode, 23);
    EXPECT_EQ(item.Param1, 4);
    EXPECT_EQ(item.Param2, 0);
    EXPECT_EQ(item.Param3, 0);
    ASSERT_NE(item.Data, nullptr);
    EXPECT_EQ(Mm().BlockSize(item.Data), TTriStrips_Size);
    EXPECT_EQ(VertexCount(item.Data), 4);
    EXPECT_EQ(ModelName(item.Data), "square");
    // The host's setup data is read, not touched.
    EXPECT_EQ(std::vector<uint8_t>(setup->Buffer, setup->Buffer + SetupBufferSize), bufferBefore);
    EXPECT_EQ(setup->Size, SetupBufferSize);
    EXPECT_TRUE(Mm().IsLiveBlock(setup) && Mm().IsLiveBlock(setup->Buffer));

    EXPECT_GT(FreeDataReleased(), 1);  // the record and its arrays
    EXPECT_FALSE(Mm().IsLiveBlock(item.Data));
    EXPECT_TRUE(Mm().IsLiveBlock(list) && Mm().IsLiveBlock(list->Items));  // the host's
    EXPECT_EQ(FreeDataReleased(), 0);
    ReleaseResult(list);
    ReleaseHostSetupData(setup);
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

// Names from the setup buffer: the whole 150 characters reach the loader; a
// length byte beyond the buffer is cut there; an empty or unknown name is a
// failed load with only the loader's message.
struct NameInSetup {
    const char* what;
    std::string name;
    int lengthByte;
    bool loads;
};

const NameInSetup NamesInSetup[] = {
    {"150 characters", Long, -1, true},
    {"length byte 255", Long, 255, true},
    {"length byte 0", Good, 0, false},
    {"no such file", Missing, -1, false},
};

class ProtocolSetupName : public Protocol, public ::testing::WithParamInterface<NameInSetup> {};

TEST_P(ProtocolSetupName, RunTakesTheNameFromTheSetupBuffer) {
    const NameInSetup& c = GetParam();
    TSetupData* setup = HostSetupData(c.name, c.lengthByte);
    WindowWatch watch;
    TDataList* list = module.MainModuleFunc(setup, nullptr, nullptr);
    const std::vector<SeenWindow>& seen = watch.Stop();
    if (c.loads) {
        EXPECT_TRUE(seen.empty());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ModelName(list->Items[0].Data), "square");
        EXPECT_GT(FreeDataReleased(), 1);
        ReleaseResult(list);
    } else {
        EXPECT_EQ(list, nullptr);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Caption, StatusCaption);
        EXPECT_TRUE(seen[0].Shows("File format error"));  // CodeIoOrFormatError
        EXPECT_EQ(FreeDataReleased(), 0) << "no current model after a failed load";
    }
    ReleaseHostSetupData(setup);
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtocolSetupName, ::testing::ValuesIn(NamesInSetup),
                         [](const auto& info) { return plomtest::CaseName(info.param.what); });

TEST_F(Protocol, RunWithoutSetupDataAsksForTheFile) {
    {
        WindowWatch watch({{SetupCaption, [](HWND form) { SendClose(form); }}, {StatusCaption, nullptr}});
        EXPECT_EQ(module.MainModuleFunc(nullptr, nullptr, nullptr), nullptr);
        const std::vector<SeenWindow>& seen = watch.Stop();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].Caption, SetupCaption);
        EXPECT_EQ(seen[1].Caption, StatusCaption);
        EXPECT_TRUE(seen[1].Shows("File name is missing"));
        EXPECT_EQ(FreeDataReleased(), 0);
        EXPECT_EQ(Mm().LiveBlocks(), baseline);
    }
    {
        WindowWatch watch({{SetupCaption, [](HWND form) { ChooseFileAndConfirm(form, "good.plom"); }}});
        TDataList* list = module.MainModuleFunc(nullptr, nullptr, nullptr);
        const std::vector<SeenWindow>& seen = watch.Stop();
        ASSERT_EQ(seen.size(), 1u);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ModelName(list->Items[0].Data), "square");
        EXPECT_GT(FreeDataReleased(), 1);
        ReleaseResult(list);
        EXPECT_EQ(Mm().LiveBlocks(), baseline);
    }
}

TEST_F(Protocol, SetupReturnsTheChoiceAsNewSetupData) {
    {  // closed: nil, and nothing else is shown
        WindowWatch watch({{SetupCaption, [](HWND form) { SendClose(form); }}});
        EXPECT_EQ(module.SetupFunc(nullptr), nullptr);
        EXPECT_EQ(watch.Stop().size(), 1u);
        EXPECT_EQ(Mm().LiveBlocks(), baseline);
    }
    TSetupData* chosen = nullptr;
    {
        WindowWatch watch({{SetupCaption, [](HWND form) { ChooseFileAndConfirm(form, "good.plom"); }}});
        chosen = module.SetupFunc(nullptr);
        EXPECT_EQ(watch.Stop().size(), 1u);
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(Mm().BlockSize(chosen), 8);
    EXPECT_EQ(Mm().BlockSize(chosen->Buffer), SetupBufferSize);
    EXPECT_EQ(chosen->Size, SetupBufferSize);
    EXPECT_TRUE(SameName(SetupName(chosen), Good)) << SetupName(chosen);

    // Presetting from a previous choice; the previous block stays as it was.
    TSetupData* previous = HostSetupData(Other);
    std::vector<uint8_t> previousBytes(previous->Buffer, previous->Buffer + SetupBufferSize);
    std::string preselected;
    TSetupData* again = nullptr;
    {
        WindowWatch watch({{SetupCaption, [&](HWND form) {
                                HWND files = NthChild(form, "ListBox", 1);
                                int i = SelectedIndex(files);
                                if (i >= 0) preselected = Items(files)[static_cast<size_t>(i)];
                                ClickButton(FindChild(form, "Button", "OK"));
                            }}});
        again = module.SetupFunc(previous);
        watch.Stop();
    }
    EXPECT_TRUE(SameName(preselected, "other.plom")) << preselected;
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, previous);
    EXPECT_TRUE(SameName(SetupName(again), Other)) << SetupName(again);
    EXPECT_EQ(std::vector<uint8_t>(previous->Buffer, previous->Buffer + SetupBufferSize), previousBytes);

    // The choice feeds a run without a dialog.
    TDataList* list = module.MainModuleFunc(again, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(FreeDataReleased(), 1);
    ReleaseResult(list);

    EXPECT_EQ(module.FreeSetupData(chosen), 0);
    EXPECT_EQ(module.FreeSetupData(again), 0);
    EXPECT_EQ(module.FreeSetupData(nullptr), 0);
    ReleaseHostSetupData(previous);
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

TEST_F(Protocol, SetupWithoutSelectionOrWithAVanishedPresetStillWorks) {
    {  // a folder without files: OK gives a name of length 0
        ASSERT_TRUE(SetCurrentDirectoryA(Empty.c_str()));
        WindowWatch watch({{SetupCaption, [](HWND form) { ClickButton(FindChild(form, "Button", "OK")); }}});
        TSetupData* s = module.SetupFunc(nullptr);
        EXPECT_EQ(watch.Stop().size(), 1u);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Buffer[0], 0);
        module.FreeSetupData(s);
    }
    for (const std::string& gone : {Missing, Dir + "\\no-such-dir\\x.plom", std::string()}) {
        SCOPED_TRACE(gone);
        TSetupData* previous = HostSetupData(gone);
        WindowWatch watch({{SetupCaption, [](HWND form) { SendClose(form); }}});
        EXPECT_EQ(module.SetupFunc(previous), nullptr);
        const std::vector<SeenWindow>& seen = watch.Stop();
        ASSERT_EQ(seen.size(), 1u) << "the dialog only, no report";
        EXPECT_EQ(seen[0].Caption, SetupCaption);
        ReleaseHostSetupData(previous);
    }
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

TEST_F(Protocol, ReleaseAndStateEntriesAlwaysReturnZero) {
    WindowWatch watch;
    EXPECT_EQ(FreeDataReleased(), 0);
    for (void* value : {static_cast<void*>(nullptr), reinterpret_cast<void*>(1), reinterpret_cast<void*>(-1)}) {
        EXPECT_EQ(module.FreeState(value), 0);
        EXPECT_EQ(module.FreeData(value), 0);
    }
    EXPECT_TRUE(watch.Stop().empty());
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

TEST_F(Protocol, HelpIsOneConstantTextOfTwentyLines) {
    const char* text = module.HelpFunc();
    EXPECT_EQ(module.HelpFunc(), text);
    std::string all(text);
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t end = all.find("\r\n", start);
        lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "PLOM Loader");
    EXPECT_EQ(lines[12], "version 0.9.0 (5/2002)");  // spelt out: the text the host shows
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[16], "");
    EXPECT_FALSE(lines[19].empty());
    EXPECT_EQ(all.find('\n'), all.find("\r\n") + 1) << "lines end in CR LF";
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

// The allocations of one good run, counted; the last two are the result list
// and its item.
int AllocationsOfARun(ModuleLibrary& module, TSetupData* setup) {
    const int start = Mm().AllocationCount();
    TDataList* list = module.MainModuleFunc(setup, nullptr, nullptr);
    const int count = Mm().AllocationCount() - start;
    if (list) {
        module.FreeData(nullptr);
        Mm().FreeMem(list->Items);
        Mm().FreeMem(list);
    }
    return list ? count : -1;
}

TEST_F(Protocol, ResultListOrItemMissingIsReportedAndTheModelStaysCurrent) {
    TSetupData* setup = HostSetupData(Good);
    const int k = AllocationsOfARun(module, setup);
    ASSERT_GT(k, 2);
    {  // the TDataList
        Mm().FailNthAllocation(k - 1);
        WindowWatch watch;
        EXPECT_EQ(module.MainModuleFunc(setup, nullptr, nullptr), nullptr);
        const std::vector<SeenWindow>& seen = watch.Stop();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Caption, StatusCaption);
        EXPECT_TRUE(seen[0].Shows("Memory error"));
        EXPECT_GT(FreeDataReleased(), 1) << "the model stayed current";
    }
    {  // the TDataItem
        Mm().FailNthAllocation(k);
        WindowWatch watch;
        EXPECT_EQ(module.MainModuleFunc(setup, nullptr, nullptr), nullptr);
        const std::vector<SeenWindow>& seen = watch.Stop();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Caption, BugCaption);
        EXPECT_TRUE(seen[0].Shows("PlomLoader version 0.9.0 (5/2002)"));  // spelt out: as the user reads it
        EXPECT_TRUE(seen[0].Shows("where: PLOMLoader_MAIN_MODULE_FUNC\r\npart: Data exchange"));
        EXPECT_GT(FreeDataReleased(), 1) << "the model stayed current";
    }
    ReleaseHostSetupData(setup);
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}

// Every allocation of a run made to fail in turn, once and from then on:
// one report, nil, and after PLOMLoader_FREE_DATA nothing is left.
// The one exception: the bug alert for a missing result item needs memory of
// its own, so with none left from the item on the run ends without it.
TEST_F(Protocol, EveryFailedAllocationOfARunIsReportedAndLeaksNothing) {
    TSetupData* setup = HostSetupData(Good);
    const int k = AllocationsOfARun(module, setup);
    ASSERT_GT(k, 2);
    SweepFaults([](int n, FaultMode mode) { Mm().FailNthAllocation(n, mode == FaultMode::Persistent); },
                [&](int n, FaultMode mode) {
                    WindowWatch watch;
                    TDataList* list = module.MainModuleFunc(setup, nullptr, nullptr);
                    const size_t shown = watch.Stop().size();
                    const bool faulted = Mm().InjectedFaults() > 0;
                    Mm().FailNthAllocation(0);
                    if (faulted) {
                        EXPECT_EQ(list, nullptr);
                        if (mode == FaultMode::Persistent && n == k) {
                            EXPECT_LE(shown, 1u);
                        } else {
                            EXPECT_EQ(shown, 1u);
                        }
                    } else {
                        ASSERT_NE(list, nullptr);
                        EXPECT_EQ(shown, 0u);
                        ReleaseResult(list);
                    }
                    module.FreeData(nullptr);
                    EXPECT_EQ(Mm().LiveBlocks(), baseline + 2) << "only the host's setup data";
                },
                [] { return Mm().InjectedFaults(); });
    ReleaseHostSetupData(setup);
}

TEST_F(Protocol, RefusedReleaseOfTheModelIsReportedAndDropsIt) {
    TSetupData* setup = HostSetupData(Good);
    TDataList* list = module.MainModuleFunc(setup, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    Mm().FailNthRelease(1);
    WindowWatch watch;
    EXPECT_EQ(module.FreeData(nullptr), 0);
    const std::vector<SeenWindow>& seen = watch.Stop();
    Mm().FailNthRelease(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Caption, BugCaption);
    EXPECT_TRUE(seen[0].Shows("where: PLOMLoader_FREE_DATA\r\npart: model data dispose"));
    EXPECT_EQ(FreeDataReleased(), 0) << "no current model afterwards";
    ReleaseResult(list);
    ReleaseHostSetupData(setup);
}

// The code whose words a status box shows, told apart exactly; -1 for none.
int32_t ShownCode(const SeenWindow& box) {
    // The words come from the module's own table, whose texts the status
    // tests pin; here they only tell the codes apart.
    static const int32_t codes[] = {CodeMemoryError,  CodeIoOrFormatError, CodeBadInfo,   CodeBadVertices,
                                    CodeBadNormals,   CodeBadTriangles,    CodeBadStrips, CodeUnknownError};
    for (int32_t code : codes)
        for (const std::string& shown : box.Texts)
            if (shown == StatusMessageText(code)) return code;
    return -1;
}

// How far a failed run got: its own memory error first, then the stages in
// the order of the file, then a failing read or number.
int Reach(int32_t code) {
    return code == CodeMemoryError ? 0 : code == CodeIoOrFormatError ? CodeBadStrips + 1 : code;
}

// A file that fails at one stage: the example with one text replaced.
struct StageFailure {
    const char* Name;
    const char* From;
    const char* To;
    int32_t Code;
    friend void PrintTo(const StageFailure& c, std::ostream* os) { *os << c.Name; }
};

class ExhaustedAllocator : public Protocol, public testing::WithParamInterface<StageFailure> {
protected:
    static void SetUpTestSuite() {
        Protocol::SetUpTestSuite();
        // Read before any test changes folder: the path is the build's own.
        std::ifstream in(PLOM_EXAMPLE_FILE, std::ios::binary);
        Example() = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string& Example() {
        static std::string bytes;
        return bytes;
    }
};

// With the allocator empty from the nth request on, for every n, a run that
// fails shows the code of its first failure: the run's own memory error, the
// stage in progress when the memory ran out, or else the file's own failure,
// whose raising needs no memory. Never the unknown error.
TEST_P(ExhaustedAllocator, EveryRunShowsTheCodeOfItsFirstFailure) {
    const StageFailure& c = GetParam();
    std::string bytes = Example();
    ASSERT_NE(bytes.find(c.From), std::string::npos) << "the example holds " << c.From;
    bytes.replace(bytes.find(c.From), std::strlen(c.From), c.To);
    const std::string path = Dir + "\\" + c.Name + ".plom";
    WriteFile(path, bytes.c_str());
    TSetupData* setup = HostSetupData(path);
    int reached = -1;
    SweepFaults([](int n, FaultMode mode) { Mm().FailNthAllocation(n, mode == FaultMode::Persistent); },
                [&](int n, FaultMode) {
                    if (n == 1) reached = -1;
                    WindowWatch watch;
                    EXPECT_EQ(module.MainModuleFunc(setup, nullptr, nullptr), nullptr);
                    const std::vector<SeenWindow> seen = watch.Stop();
                    const bool faulted = Mm().InjectedFaults() > 0;
                    Mm().FailNthAllocation(0);
                    module.FreeData(nullptr);
                    EXPECT_EQ(Mm().LiveBlocks(), baseline + 2) << "only the host's setup data";
                    ASSERT_EQ(seen.size(), 1u);
                    ASSERT_EQ(seen[0].Caption, StatusCaption);
                    const int32_t code = ShownCode(seen[0]);
                    ASSERT_NE(code, CodeUnknownError) << "the unknown error";
                    if (!faulted) {
                        EXPECT_EQ(code, c.Code) << "the file's own failure";
                        return;
                    }
                    const int32_t lastStage = c.Code == CodeIoOrFormatError ? CodeBadStrips : c.Code;
                    EXPECT_TRUE(code == CodeMemoryError || code == c.Code || (code >= CodeBadInfo && code <= lastStage))
                        << "code " << code;
                    EXPECT_GE(Reach(code), reached) << "the first failure moves on with n";
                    reached = Reach(code);
                },
                [] { return Mm().InjectedFaults(); });
    ReleaseHostSetupData(setup);
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "the module closed the file, error " << GetLastError();
}

const StageFailure StageFailures[] = {
    {"BadHeader", "[info]", "[inf0]", CodeBadInfo},
    {"BadDimension", "dim=2", "dim=7", CodeBadVertices},
    {"NegativeStripLength", "len=3", "len=-3", CodeBadStrips},
    {"InvalidNumber", "0 2 3", "0 2 x", CodeIoOrFormatError},
};
INSTANTIATE_TEST_SUITE_P(Stages, ExhaustedAllocator, testing::ValuesIn(StageFailures),
                         [](const testing::TestParamInfo<StageFailure>& info) { return std::string(info.param.Name); });

}  // namespace

// A host may change its thread's floating-point setting after loading the
// module: unmask faults (as many runtimes do by default) or lower the
// precision. A run still converts at full precision without faulting on
// numbers beyond the range of their type, and gives the host its setting back.
TEST_F(Protocol, RunKeepsItsFloatingPointSettingWhateverTheHostSetSince) {
    const std::string path = Dir + "\\huge.plom";
    WriteFile(path,
              "[info]\r\nformat    = plom\r\nvertices  = 1\r\nstrips    = 1\r\n\r\n"
              "[vertices]\r\ndim=3\r\n1e5000 -1e5000 0.1\r\n"
              "[strips]\r\ncol=1e39 1 0\r\nlen=0\r\n");
    auto readSetting = GetFpuControlWord;
    auto setSetting = SetFpuControlWord;
    const uint16_t original = readSetting();
    for (uint16_t hostSetting : {uint16_t(0x1332), uint16_t(0x027F)}) {
        SCOPED_TRACE(hostSetting);
        TSetupData* setup = HostSetupData(path);
        setSetting(hostSetting);
        WindowWatch watch;
        TDataList* list = module.MainModuleFunc(setup, nullptr, nullptr);
        const uint16_t after = readSetting();
        setSetting(original);
        EXPECT_TRUE(watch.Stop().empty());
        EXPECT_EQ(after & ~0x40, hostSetting & ~0x40);
        ASSERT_NE(list, nullptr);
        const char* model = static_cast<const char*>(list->Items[0].Data);
        const double* vertex;
        std::memcpy(&vertex, model + TTriStrips_Vertices, 4);
        EXPECT_EQ(vertex[0], HUGE_VAL);
        EXPECT_EQ(vertex[1], -HUGE_VAL);
        EXPECT_EQ(vertex[2], 0.1);
        const char* strip;
        std::memcpy(&strip, model + TTriStrips_Strips, 4);
        float red;
        std::memcpy(&red, strip + TStrip_Color, 4);
        EXPECT_EQ(red, HUGE_VALF);
        EXPECT_GT(FreeDataReleased(), 1);
        ReleaseResult(list);
        ReleaseHostSetupData(setup);
    }
    EXPECT_EQ(Mm().LiveBlocks(), baseline);
}
