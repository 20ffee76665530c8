// Fuzz target: any bytes as a PLOM file, repaired by `plom fix` as a user
// runs it (the command's own code, in a private folder of the temporary
// folder). What it promises: it ends in an exit status that says what
// happened; what it writes loads, and checks as clean as that status says;
// every number of the sections is still there, in order (a quad's split adds
// some); and it touches nothing but its target and the target's backup.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loader/RealConversion.h"
#include "platform/FpuControl.h"
#include "platform/SharedMemProbe.h"
#include "fuzz/CommandRun.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/FileBytes.h"

namespace {

std::string folder;  // this process's own (removed at its end), or a folder in it
const char Bystander[] = "bystander.plom";
const char BystanderText[] = "[info]\r\nformat    = plom\r\nvertices  = 1\r\n\r\n";

[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "plom_fix_fuzz: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

std::string PathOf(const std::string& name) { return folder + "/" + name; }

std::vector<std::string> Names() {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

void Empty() {
    for (const std::string& name : Names()) unlink(PathOf(name).c_str());
}

bool Exists(const std::string& name) {
    struct stat st;
    return lstat(PathOf(name).c_str(), &st) == 0;
}

using plomfuzz::Drain;

std::string ReadFile(const std::string& name) {
    const int fd = open(PathOf(name).c_str(), O_RDONLY);
    if (fd < 0) Fail("cannot read " + name, "");
    std::string text = Drain(fd);
    close(fd);
    return text;
}

void WriteFile(const std::string& name, const std::string& bytes) {
    const int fd = open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || close(fd) != 0)
        Fail("cannot write " + name, "");
}

using plomfuzz::TRun;

TRun Run(std::vector<std::string> args) { return plomfuzz::RunCommand(RunFix, std::move(args), folder); }

// Whether a section's header (or one misspelt) begins at the line start at,
// a line as the reader takes it: after a CR, or a CR LF; an LF alone ends no
// line, so a "[vertices]" after one is still the header's text.
bool SectionAt(const std::string& text, size_t at) {
    const bool lineStart =
        at > 0 && (text[at - 1] == '\r' || (text[at - 1] == '\n' && at > 1 && text[at - 2] == '\r'));
    if (!lineStart || text[at] != '[') return false;
    std::string word;
    for (size_t i = at + 1; i < text.size() && word.size() < 9; ++i) word += static_cast<char>(text[i] | 32);
    return word.rfind("vertices", 0) == 0 || word.rfind("triangles", 0) == 0 || word.rfind("strips", 0) == 0;
}

// The numbers of the sections, in order: every token of bytes above 32 that
// the reader takes as a number, after the header (up to the first line that
// begins a section), apart from a "dim=" line's and the dimension itself,
// which the reader takes from a later line when its own holds none.
std::vector<std::string> SectionNumbers(const std::string& text) {
    std::vector<std::string> numbers;
    size_t at = 1;
    while (at < text.size() && !SectionAt(text, at)) ++at;
    bool lineStart = true, dimLine = false, dimension = false;
    while (at < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b <= 32) {
            if (b == '\r' || b == '\n') lineStart = true, dimLine = false;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > 32) ++end;
        const std::string token = text.substr(at, end - at);
        const bool dimTag = lineStart && token.size() >= 3 && (token[0] | 32) == 'd' && (token[1] | 32) == 'i' &&
                            (token[2] | 32) == 'm';
        long double real;
        if (!dimLine && !dimTag && !dimension && ConvertRealToken(token.data(), static_cast<int32_t>(token.size()), real))
            numbers.push_back(token);
        dimension = dimTag && token.size() == 4 && token[3] == '=';
        dimLine = dimLine || dimTag;
        lineStart = false;
        at = end;
    }
    return numbers;
}

// Whether every number of before stands in after, in order.
bool NumbersKept(const std::string& before, const std::string& after) {
    const std::vector<std::string> a = SectionNumbers(before), b = SectionNumbers(after);
    size_t i = 0;
    for (size_t j = 0; i < a.size() && j < b.size(); ++j)
        if (a[i] == b[j]) ++i;
    return i == a.size();
}

// UTF-16 as the repair writes it: each character's low byte.
std::string Narrowed(const std::string& bytes) {
    plomtool::TFileBytes file(bytes);
    const plomtool::TEncoding e = file.Encoding();
    const bool little = e == plomtool::TEncoding::Utf16LeBom || e == plomtool::TEncoding::Utf16Le;
    const bool mark = e == plomtool::TEncoding::Utf16LeBom || e == plomtool::TEncoding::Utf16BeBom;
    if (e == plomtool::TEncoding::Bytes || e == plomtool::TEncoding::Utf8Bom) return bytes;
    std::string text;
    for (size_t i = mark ? 2 : 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[little ? i : i + 1]);
    return text;
}

void ExpectPrintableLines(const std::string& text, const std::string& all) {
    if (!text.empty() && text.back() != '\n') Fail("the report does not end its last line", all);
    for (const char c : text)
        if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126))
            Fail("a line of the report holds a byte that is not printable", all);
}

enum class TMode { Out, InPlace, StandardOutput };

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFpuControlWord(ModuleFpuControlWord);
    // A count beyond this takes the out-of-memory road, as in the loader's target.
    SharedMemProbe::LimitBlockSize(16 << 20);
    folder = plomfuzz::WatchedTempFolder();
    // A scratch file in the temporary folder would be seen here too.
    setenv("TMPDIR", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The way out, from the input itself so that a case runs again the same.
    unsigned sum = 0;
    for (const uint8_t b : input) sum = sum * 31 + b;
    const TMode mode = static_cast<TMode>(sum % 3);
    Empty();
    WriteFile("in.plom", input);
    WriteFile(Bystander, BystanderText);

    std::vector<std::string> args = {"fix", PathOf("in.plom")};
    if (mode == TMode::Out) args.insert(args.end(), {"-o", PathOf("out.plom")});
    if (mode == TMode::InPlace) args.push_back("--in-place");
    if (mode == TMode::StandardOutput) args.insert(args.end(), {"-o", "-"});
    const TRun run = Run(args);
    const std::string report = mode == TMode::StandardOutput ? run.Err : run.Out;
    const std::string all = "status " + std::to_string(run.Status) + "\n" + report + run.Err;
    ExpectPrintableLines(report, all);
    if (mode != TMode::StandardOutput && !run.Err.empty()) Fail("fix wrote to stderr", all);
    if (mode != TMode::InPlace && ReadFile("in.plom") != input) Fail("the input was changed", all);

    // What it wrote, if it wrote anything.
    std::vector<std::string> expected = {"in.plom", Bystander};
    bool written = false;
    std::string result;
    if (mode == TMode::Out) {
        written = Exists("out.plom");
        if (written) result = ReadFile("out.plom"), expected.push_back("out.plom");
    } else if (mode == TMode::InPlace) {
        written = Exists("in.plom.orig");
        if (written) {
            expected.push_back("in.plom.orig");
            result = ReadFile("in.plom");
            if (ReadFile("in.plom.orig") != input) Fail("the backup is not the original", all);
        } else if (ReadFile("in.plom") != input) {
            Fail("the file was changed without a backup", all);
        }
    } else {
        written = !run.Out.empty();
        result = run.Out;
    }
    if (ReadFile(Bystander) != BystanderText) Fail("a file beside it was changed", all);
    std::vector<std::string> names = Names();
    for (const std::string& name : names) {
        bool known = false;
        for (const std::string& e : expected) known = known || e == name;
        if (!known) Fail("a file was left beside it: " + name, all);
    }

    if (run.Status != ExitClean && run.Status != ExitWarnings && run.Status != ExitFailed)
        Fail("an exit status fix does not give", all);
    if (run.Status == ExitFailed && written) Fail("exit 2, yet it wrote", all);
    if (mode != TMode::InPlace && run.Status != ExitFailed && !written) Fail("exit 0 or 1, yet nothing written", all);
    if (!written) {
        // In place and nothing to fix: the file as it was, and its verdict.
        if (run.Status == ExitFailed) return 0;
        result = input;
    }
    WriteFile("result.plom", result);
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(PathOf("result.plom"));
    unlink(PathOf("result.plom").c_str());
    if (!checked.Loads()) Fail("what it wrote does not load", all);
    if (run.Status != (checked.WarningCount() == 0 ? ExitClean : ExitWarnings))
        Fail("the exit status is not what the written file checks as", all);
    if (!NumbersKept(input, result) && !NumbersKept(Narrowed(input), result))
        Fail("a number of the input is not in what it wrote", all);
    return 0;
}
