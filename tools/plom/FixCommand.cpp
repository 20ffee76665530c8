// plom fix FILE...: applies the fix-its of check's diagnostics, proves the
// result with the module's own loader before it replaces anything, and says
// what it repaired and what it left.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/plom/CheckedFile.h"
#include "tools/plom/Commands.h"
#include "tools/plom/DiagnosticPrinter.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/FixIts.h"
#include "tools/plom/FixWords.h"
#include "tools/plom/IndexRenumber.h"
#include "tools/plom/Options.h"
#include "tools/plom/PendingFiles.h"
#include "tools/plom/QuotedText.h"
#include "tools/plom/UnifiedDiff.h"

namespace {

using namespace plomtool;

const char Usage[] =
    "usage: plom fix FILE... (-o OUT | --in-place | --dry-run) [--diff] [--no-backup]\n"
    "                [--index-base-from 1]\n"
    "\n"
    "Repairs what plom check finds and can mend mechanically (line ends,\n"
    "encodings, misspelt section headers, the header's columns, counts) without\n"
    "changing the text of any number. The result is loaded with the module's\n"
    "own loader and written only when it loads (code 0). Each repair is one line\n"
    "  FILE:LINE:COLUMN: fixed: <what was done> [kind]\n"
    "then the warnings that remain, and one line with the file's outcome.\n"
    "\n"
    "  -o OUT                write the repaired file to OUT (one FILE)\n"
    "  --in-place            replace FILE, keeping the original as FILE.orig\n"
    "  --no-backup           with --in-place: keep no FILE.orig\n"
    "  --dry-run             show the repairs, write nothing\n"
    "  --diff                also show the repairs as a unified diff\n"
    "  --index-base-from 1   renumber indices counted from 1 to count from 0\n"
    "\n"
    "exit status: 0 every file repaired (or clean) and without warnings, 1 some\n"
    "file written with warnings left, 2 some file could not be repaired or\n"
    "written, 64 bad usage.\n";

constexpr int MaxRounds = 8;  // a repair can bring the next to light (UTF-16, then its line ends)

// An empty Out means that no -o was given; RunFix refuses an empty name so that the two cannot be
// confused.
struct TFixOptions {
    std::string Out;
    bool InPlace = false, DryRun = false, Diff = false, Backup = true, FromOne = false;
};

enum class TFixOutcome { Clean, Warnings, NotFixed };

// A file that cannot be opened leaves the stream failed and gives false. An empty file gives true
// and no bytes.
bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return in.good() || in.eof();
}

// Buffered bytes may reach the disk only at fclose, so its result counts too. It stands first in
// the return so that the file is closed even after a short write.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// Brings its own leading space, so that a count of 0 leaves the sentence around it unchanged.
std::string WarningsPhrase(int64_t n) {
    return n == 0 ? "" : " with " + Grouped(n) + (n == 1 ? " warning" : " warnings");
}

// One file's repair, from its first check to the rename.
class TFileFix {
public:
    // Keeps a reference to the options, which must outlive this object.
    TFileFix(const std::string& path, const TFixOptions& o)
        : path_(path), shown_(path == "-" ? "<stdin>" : path), o_(o) {}

    // Repairs in rounds, renumbers if asked, then reports and writes. After each successful Prove,
    // current describes text, and the next step takes its offsets from there. Each way out goes
    // through Outcome, so a file gets exactly one closing line.
    TFixOutcome Run() {
        TCheckedFile current = LoadAndCheck(path_);
        // The whole file: a load that fails stops reading where it fails, and
        // its fix-its stand in what it read (standard input is read whole).
        std::string original = current.Load.Bytes;
        const std::string kind = current.Diagnostics.empty() ? "" : current.Diagnostics[0].Kind;
        // The bytes read again must begin with those the loader saw, or the fix-its' offsets would
        // point at other text. A file that became shorter in the meantime fails the comparison as
        // well.
        if (kind == "cannot-open" || kind == "cannot-read" || kind == "cannot-close" ||
            (path_ != "-" && !ReadBytes(path_, original)) ||
            original.compare(0, current.Load.Bytes.size(), current.Load.Bytes) != 0) {
            PrintRemaining(current);
            return Outcome(TFixOutcome::NotFixed, "not fixed: it cannot be read");
        }
        // Where the result is proven: beside the file it becomes, or (for a
        // dry run) in the temporary folder.
        const std::string target = !o_.Out.empty() ? o_.Out : o_.InPlace ? path_ : "";
        // target is empty when neither -o nor --in-place is given. The name in the temporary
        // folder then serves the proof alone, as such a run returns before Commit.
        temporary_ = pending_.Add(!target.empty() ? target : TemporaryFolderName());

        // text moves on with each repair, while original stays as read, for the diff and the
        // backup.
        std::string text = original;
        // The count lives in the object because PrintRemaining chooses the file name by it.
        int64_t& fixes = fixes_;
        // Ends when no fix-it applies or after MaxRounds; whatever is left then shows up among the
        // remaining diagnostics.
        for (int round = 0; round < MaxRounds; ++round) {
            const TFixedText fixed = ApplyFixIts(text, current.Diagnostics);
            if (fixed.Applied.empty()) break;
            // Reported before text and current are replaced: the words are drawn from the text as
            // it was before this round, and the places are positions in that text, not in the
            // original file.
            for (const TDiagnostic* d : fixed.Applied) Report(d->Place, FixWords(*d, text) + " [" + d->Kind + "]");
            fixes += static_cast<int64_t>(fixed.Applied.size());
            text = fixed.Bytes;
            // False means that the temporary file could not be written. A result that does not
            // load is no failure here: its new diagnostics feed the next round.
            if (!Prove(text, current)) return Outcome(TFixOutcome::NotFixed, "not written: " + why_);
        }
        // Comes after the rounds, since a file that loads only once repaired can then still be
        // renumbered.
        if (o_.FromOne) {
            if (!current.Loads()) {
                PrintRemaining(current);
                return Outcome(TFixOutcome::NotFixed, "not fixed: --index-base-from 1 needs a file that loads");
            }
            const TRenumbering r = RenumberFromOne(current);
            if (!r.Refusal.empty()) return Outcome(TFixOutcome::NotFixed, "not fixed: " + r.Refusal);
            if (!r.FixIts.empty()) {
                TDiagnostic renumbering;
                renumbering.FixIts = r.FixIts;
                text = ApplyFixIts(text, {renumbering}).Bytes;
                // The place is worked out before Prove replaces current, because FirstOffset
                // counts in the bytes from before the renumbering.
                Report(PlaceIn(current, r.FirstOffset), Grouped(static_cast<int64_t>(r.FixIts.size())) +
                                                             " indices counted from 1 renumbered to count from 0");
                // The renumbering counts as one fix, however many indices it changes.
                ++fixes;
                if (!Prove(text, current)) return Outcome(TFixOutcome::NotFixed, "not written: " + why_);
            }
        }

        PrintRemaining(current);
        // Nothing has been written to the target yet, so a result that does not load leaves it as
        // it was.
        if (!current.Loads()) {
            const std::string code = "(code " + std::to_string(current.Result) + ")";
            return Outcome(TFixOutcome::NotFixed,
                           fixes == 0 ? "not fixed: it does not load " + code + " and nothing in it has a "
                                                                              "mechanical repair"
                                      : "not written: with " + Times(fixes) + " it still does not load " + code);
        }
        const int64_t left = current.WarningCount();
        const TFixOutcome outcome = left == 0 ? TFixOutcome::Clean : TFixOutcome::Warnings;
        const std::string verdict = "loads (code 0)" + WarningsPhrase(left);
        // Shown before any writing, and therefore also for a dry run. With no target, both sides
        // carry the input's name.
        if (o_.Diff) std::fputs(UnifiedDiff(original, text, path_, target.empty() ? path_ : target).c_str(), stdout);
        // Without -o there is nothing to write when nothing changed, so --in-place leaves the file
        // alone and makes no backup. With -o the run goes on, to put an unchanged copy at OUT.
        if (fixes == 0 && o_.Out.empty()) return Outcome(outcome, "nothing to fix; " + verdict);
        const std::string done = fixes == 0 ? "nothing to fix, copied" : Times(fixes) + ", written";
        // Past this point the temporary file must hold text. Prove wrote it if there were fixes;
        // for a plain copy no proof has run, so it is written just below.
        if (o_.DryRun || target.empty())
            return Outcome(outcome, Times(fixes) + " (dry run: nothing written); then it " + verdict);

        // The proven text is in the temporary file; the original goes to
        // FILE.orig (through a temporary file of its own) before FILE is
        // replaced.
        if (fixes == 0 && !WriteBytes(temporary_, text))
            return Outcome(TFixOutcome::NotFixed, "not written: cannot write " + temporary_ + ": " + std::strerror(errno));
        const bool backup = o_.InPlace && o_.Backup && fixes > 0;
        // The backup is written from the bytes held since the start, not copied from the disk
        // again.
        if (backup && !WriteBytes(pending_.Add(path_ + ".orig"), original))
            return Outcome(TFixOutcome::NotFixed, "not written: cannot write " + path_ + ".orig: " + std::strerror(errno));
        std::string file, reason;
        if (!pending_.Commit(file, reason)) return Outcome(TFixOutcome::NotFixed, "not written: " + file + ": " + reason);
        return Outcome(outcome, done + " to " + target +
                                    (backup ? " (the original kept as " + path_ + ".orig)" : "") + "; " + verdict);
    }

private:
    static std::string Times(int64_t fixes) { return Grouped(fixes) + (fixes == 1 ? " fix" : " fixes"); }

    // The error_code form does not throw; without a temporary folder the current one serves. Only
    // the last part of the path is kept, so "models/a.txt" becomes a.txt in that folder.
    std::string TemporaryFolderName() const {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) folder = ".";
        return (folder / std::filesystem::path(path_).filename()).string();
    }

    // The offset must count in f's loaded bytes. The line and column are found by reading those
    // bytes, not the file on disk.
    static TPlace PlaceIn(const TCheckedFile& f, int64_t offset) {
        TFileBytes bytes(f.Load.Bytes);
        const TTextPosition at = bytes.PositionOf(offset);
        TPlace place;
        place.Offset = offset;
        place.Line = at.Line;
        place.Column = at.Column;
        return place;
    }

    // Writes text to the temporary file and checks it as plom check would.
    bool Prove(const std::string& text, TCheckedFile& current) {
        // Each round overwrites the same temporary file, so in the end it holds the last text
        // proven.
        if (!WriteBytes(temporary_, text)) {
            why_ = "cannot write " + temporary_ + ": " + std::strerror(errno);
            return false;
        }
        // True says only that the check ran; callers ask current.Loads() for its verdict.
        current = LoadAndCheck(temporary_);
        return true;
    }

    // A place without an offset or line gives the file name alone, with no line and column after
    // it.
    void Report(const TPlace& place, const std::string& what) {
        std::string where = shown_;
        if (place.Offset >= 0 && place.Line > 0)
            where += ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column);
        std::printf("%s: fixed: %s\n", where.c_str(), what.c_str());
    }

    // What is left, told of the file the repaired text becomes (the file
    // itself while nothing is repaired).
    void PrintRemaining(TCheckedFile& current) {
        // After a proof, current comes from the temporary file, whose name would mean nothing to
        // the user, so the path is set before printing.
        current.Path = fixes_ > 0 && !o_.Out.empty() ? o_.Out : path_;
        PrintText(current, stdout);
    }

    // Hands the outcome back, so that Run can print its last line and return in one statement.
    TFixOutcome Outcome(TFixOutcome outcome, const std::string& line) {
        std::printf("%s: %s\n", shown_.c_str(), line.c_str());
        return outcome;
    }

    const std::string path_;
    const std::string shown_;  // "<stdin>" for "-"
    const TFixOptions& o_;
    convert::TPendingFiles pending_;
    std::string temporary_;
    // Set by a failing Prove and read straight after it; a success does not clear it.
    std::string why_;
    int64_t fixes_ = 0;
};

int UsageError(const std::string& message) { return plomtool::UsageError("fix", message); }

}  // namespace

// All argument checks come before the first file is touched, so a bad command line changes
// nothing.
int RunFix(int argc, char** argv) {
    TFixOptions o;
    std::vector<std::string> files;
    bool outGiven = false, noBackup = false, baseGiven = false;
    std::string base;
    // The separate outGiven and baseGiven flags tell an option given with an empty value from one
    // not given at all.
    switch (ParseArguments("fix", argc, argv,
                           {{"-o", nullptr, &o.Out, &outGiven},
                            {"--in-place", &o.InPlace},
                            {"--no-backup", &noBackup},
                            {"--dry-run", &o.DryRun},
                            {"--diff", &o.Diff},
                            {"--index-base-from", nullptr, &base, &baseGiven}},
                           files)) {
        case TParsed::Help: std::fputs(Usage, stdout); return ExitClean;
        case TParsed::UsageError: return ExitUsage;
        default: break;
    }
    o.Backup = !noBackup;
    // Compared as text, so "01" is refused as well as any other base.
    if (baseGiven && base != "1")
        return UsageError("--index-base-from takes 1 (indices counted from 1 become counted from 0)");
    o.FromOne = baseGiven;
    if (outGiven && o.Out.empty()) return UsageError("-o needs a file name");
    if (files.empty()) return UsageError("needs a FILE");
    if (outGiven && o.InPlace) return UsageError("-o and --in-place exclude each other");
    if (outGiven && files.size() > 1) return UsageError("-o names the output of one FILE; several take --in-place");
    // --diff alone is enough: with no target the run acts as a dry run that also prints the
    // changes.
    if (!outGiven && !o.InPlace && !o.DryRun && !o.Diff)
        return UsageError("say where the repaired file goes: -o OUT or --in-place (or --dry-run to only look)");
    if (!o.Backup && !o.InPlace) return UsageError("--no-backup goes with --in-place");
    // Standard input has no file to replace, and it can be read just once, hence neither
    // --in-place nor further files beside it.
    for (const std::string& f : files)
        if (f == "-" && (o.InPlace || files.size() > 1))
            return UsageError("standard input (-) is one FILE, repaired to -o OUT or shown with --dry-run");

    int64_t clean = 0, warned = 0, failed = 0;
    for (const std::string& path : files) {
        // A fresh object for each file, so counts and temporary names do not carry over; a file
        // that fails does not stop those after it.
        const TFixOutcome outcome = TFileFix(path, o).Run();
        ++(outcome == TFixOutcome::Clean ? clean : outcome == TFixOutcome::Warnings ? warned : failed);
    }
    if (files.size() > 1)
        std::printf("%zu files: %lld clean, %lld with warnings left, %lld not fixed\n", files.size(),
                    static_cast<long long>(clean), static_cast<long long>(warned), static_cast<long long>(failed));
    // The worst outcome decides: two clean files and one with warnings give ExitWarnings, and a
    // single failure among them gives ExitFailed.
    return failed ? ExitFailed : warned ? ExitWarnings : ExitClean;
}
