// Runs of the module library with a file name in the setup data: a failed
// load ends in the box of its own code and no result; a good one shows
// nothing and hands over the model.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "contract/vexo_host.h"
#include "host/ModuleEntryPoints.h"
#include "platform/SharedMem.h"
#include "tests/support/parser_fixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/windows/WindowDriver.h"

namespace {

using plomtest::FixtureFile;

struct Module : ModuleEntryPoints {
    HMODULE Library = LoadLibraryA(PLOM_MODULE_FILE_NAME);
    Module() { BindAll(Library); }
    ~Module() {
        if (Library) FreeLibrary(Library);
    }
};

// The host's setup data for a file name: a length byte, then the name.
struct SetupFor {
    uint8_t Buffer[SetupBufferSize] = {};
    TSetupData Data{Buffer, SetupBufferSize};
    explicit SetupFor(const std::string& name) {
        Buffer[0] = static_cast<uint8_t>(name.size());
        std::memcpy(Buffer + 1, name.data(), name.size());
    }
};

// The text of the "PLOM" box shown during the run, dismissed with its OK.
std::string BoxTextDuring(const std::function<void()>& run, bool& found, DWORD timeoutMs) {
    std::string text;
    windriver::Driver driver("PLOM", [&](HWND box) {
        for (const windriver::ChildWindow& child : windriver::Children(box))
            if (_stricmp(child.className.c_str(), "Static") == 0 && !child.text.empty()) text = child.text;
        windriver::ClickButton(windriver::FindChild(box, "Button", "OK"));
    }, timeoutMs);
    run();
    driver.Join();
    found = driver.Found();
    return text;
}

const std::string Info = "[info]\r\nformat    = plom\r\nvertices  = 2\r\nstrips    = 1\r\n\r\n";

// A run of the module over a file of these bytes: the text of the box it
// showed (found says whether there was one) and the result list.
struct RunOutcome {
    bool Found = false;
    std::string Text;
    TDataList* List = nullptr;
};

RunOutcome RunOver(Module& module, const std::string& bytes, DWORD boxTimeoutMs) {
    RunOutcome outcome;
    FixtureFile file(bytes);
    EXPECT_LE(file.Path().size(), static_cast<size_t>(MaxSetupNameLength));
    SetupFor setup(file.Path());
    outcome.Text = BoxTextDuring([&] { outcome.List = module.MainModuleFunc(&setup.Data, nullptr, nullptr); },
                                 outcome.Found, boxTimeoutMs);
    return outcome;
}

struct FailedRun {
    const char* Name;
    std::string Bytes;
    const char* Text;
};

const FailedRun FailedRuns[] = {
    {"no [info]", "[inf]\r\n", "File format error.\r\nBad [INFO]."},
    {"dim 0", Info + "[vertices]\r\ndim=0\r\n", "File format error.\r\nBad [VERTICES]."},
    {"strip without length", Info + "[strips]\r\ncol=1 1 1\r\n0\r\n", "File format error.\r\nBad [STRIPS]."},
};

class StatusModuleFailedRun : public ::testing::TestWithParam<FailedRun> {};

TEST_P(StatusModuleFailedRun, ShowsTheCodeOfItsLoadAndGivesNoResult) {
    Module module;
    ASSERT_NE(module.Library, nullptr);
    ASSERT_NE(module.MainModuleFunc, nullptr);
    const RunOutcome run = RunOver(module, GetParam().Bytes, 5000);
    EXPECT_TRUE(run.Found);
    EXPECT_EQ(run.Text, GetParam().Text);
    EXPECT_EQ(run.List, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusModuleFailedRun, ::testing::ValuesIn(FailedRuns),
                         [](const auto& info) { return plomtest::CaseName(info.param.Name); });

TEST(StatusModule, AGoodRunShowsNothingAndHandsOverTheModel) {
    Module module;
    ASSERT_NE(module.Library, nullptr);
    ASSERT_NE(module.MainModuleFunc, nullptr);
    const RunOutcome run =
        RunOver(module, Info + "[vertices]\r\ndim=1\r\n1 2\r\n[strips]\r\nlen=2\r\n0\r\n1\r\n", 500);
    EXPECT_FALSE(run.Found) << run.Text;
    TDataList* list = run.List;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count, 1);
    EXPECT_EQ(list->Items[0].TypeCode, TriStripsTypeCode);
    int32_t vertexCount;
    std::memcpy(&vertexCount, static_cast<const char*>(list->Items[0].Data) + TTriStrips_VertexCount, 4);
    EXPECT_EQ(vertexCount, 2);
    EXPECT_EQ(module.FreeData(nullptr), 0);
    // The list blocks are the host's to release, from the process's shared allocator.
    SharedFreeMem(list->Items);
    SharedFreeMem(list);
}

}  // namespace
