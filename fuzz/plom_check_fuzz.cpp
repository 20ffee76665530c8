// Fuzz target: any bytes as a PLOM file, put through `plom check` and
// `plom info` as a user runs them (the commands' own code, stdout and stderr
// caught). The check's verdict must be the loader's, at two block sizes,
// with the same text at both; every line of the check must be printable and
// name the file, every line of info UTF-8 without control characters;
// --json must give one valid JSON document; info must agree.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "platform/SharedMemProbe.h"
#include "fuzz/CommandRun.h"
#include "tests/support/json_reader.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/system/Utf8.h"

namespace {

std::string path;  // this process's input file, in a folder of its own

// Aborting is what makes the fuzzer record the input as a crash. The report goes to stderr, so
// this is called only after Run has put descriptor 2 back.
[[noreturn]] void Fail(const std::string& what, const std::string& output) {
    std::fprintf(stderr, "plom_check_fuzz: %s\n%s\n", what.c_str(), output.c_str());
    std::abort();
}

using plomfuzz::TRun;

std::string folder;  // this process's own, removed however the run ends

TRun Run(int (*command)(int, char**), std::vector<std::string> args) {
    return plomfuzz::RunCommand(command, std::move(args), folder);
}

// Splits at line feeds and drops them: "a\nb\n" gives two lines, an empty text none. The check
// comes first because the loop would silently lose an unterminated last line. output serves only
// the failure report.
std::vector<std::string> Lines(const std::string& text, const std::string& output) {
    if (!text.empty() && text.back() != '\n') Fail("the output does not end its last line", output);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

void ExpectPrintable(const std::string& line, const std::string& output) {
    // The cast matters where char is signed: byte 0xE9 would compare as a negative number. A tab,
    // 9, is refused as well.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            Fail("a line holds a byte that is not printable", output);
}

// The texts info shows are characters: UTF-8, with no control character
// (below 32, 127, U+0080 to U+009F), which a terminal might obey.
void ExpectShowable(const std::string& line, const std::string& output) {
    for (size_t i = 0, n; i < line.size(); i += n) {
        n = plomsys::Utf8Length(line, i);
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (n == 0) Fail("a line is not UTF-8", output);
        if (c < 32 || c == 127 || (c == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F))
            Fail("a line holds a control character", output);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFpuControlWord(ModuleFpuControlWord);
    // A count beyond this takes the out-of-memory road, as in the loader's target.
    SharedMemProbe::LimitBlockSize(16 << 20);
    folder = plomfuzz::WatchedTempFolder();
    path = folder + "/input.plom";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || close(fd) != 0)
            Fail("cannot write the input", path);
    }
    TTriStrips* model = CreateTriStrips();
    const int32_t verdict = ReadTriStripFile(path, *model);
    ReleaseTriStrips(model);
    const std::string summary =
        path + (verdict == CodeOk ? ": loads (code 0)" : ": does not load (code " + std::to_string(verdict) + ")");

    std::string firstText;
    for (const char* block : {"65536", "3"}) {
        const TRun check = Run(RunCheck, {"check", "--block-size", block, path});
        const std::string all = check.Out + check.Err;
        if (!check.Err.empty()) Fail("check wrote to stderr", all);
        const std::vector<std::string> lines = Lines(check.Out, all);
        if (lines.empty() || lines.back().rfind(summary, 0) != 0) Fail("check's verdict is not the loader's", all);
        if (check.Status != (verdict != CodeOk ? ExitFailed : lines.size() > 1 ? ExitWarnings : ExitClean))
            Fail("check's exit status does not fit its output", all);
        for (const std::string& line : lines) {
            ExpectPrintable(line, all);
            if (line.rfind(path + ":", 0) != 0) Fail("a line does not name its file first", all);
        }
        if (firstText.empty()) firstText = check.Out;
        else if (check.Out != firstText) Fail("the text differs between block sizes", firstText + "\n" + check.Out);
    }
    const TRun json = Run(RunCheck, {"check", "--json", path});
    if (!plomtest::JsonReader(json.Out).Valid()) Fail("check --json is no valid JSON document", json.Out);
    if (json.Status != Run(RunCheck, {"check", path}).Status) Fail("check --json ends otherwise", json.Out);

    const TRun info = Run(RunInfo, {"info", path});
    // A file that loads is 0, or 1 when it has no vertex section to give a box
    // (its own line: a name may hold those words too).
    const bool noBox = info.Out.find("\nbox:           (none: ") != std::string::npos;
    if (info.Status != (verdict != CodeOk ? ExitFailed : noBox ? ExitWarnings : ExitClean))
        Fail("info's verdict is not the loader's", info.Out);
    for (const std::string& line : Lines(info.Out, info.Out)) ExpectShowable(line, info.Out);
    const TRun infoJson = Run(RunInfo, {"info", "--json", path});
    if (!plomtest::JsonReader(infoJson.Out).Valid()) Fail("info --json is no valid JSON document", infoJson.Out);
    return 0;
}
