// plom fix FILE...: applies the fix-its of check's diagnostics, proves the
// result with the module's own loader before it replaces anything, and says
// what it repaired and what it left.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/check/FileBytes.h"
#include "tools/plom/fix/FixIts.h"
#include "tools/plom/fix/FixWords.h"
#include "tools/plom/fix/IndexRenumber.h"
#include "tools/plom/cli/Options.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/fix/UnifiedDiff.h"
#include "tools/plom/system/FileNames.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/system/ConsoleText.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace plomtool;

const char Usage[] =
    "usage: plom fix FILE... (-o OUT | --in-place | --dry-run) [--diff] [--no-backup]\n"
    "                [--backup-suffix SUF] [--force] [--index-base-from 1]\n"
    "\n"
    "Repairs what plom check finds and can mend mechanically (line ends,\n"
    "encodings, misspelt section headers, the header's columns, counts) without\n"
    "changing the text of any number. The result is loaded with the module's\n"
    "own loader and written only when it loads (code 0), under a temporary name\n"
    "beside it that is renamed at the end; a link, a FIFO, a device or a folder\n"
    "in its place is not replaced. Each repair is one line\n"
    "  FILE:LINE:COLUMN: fixed: <what was done> [kind]\n"
    "then the warnings that remain, and one line with the file's outcome.\n"
    "\n";
const char UsageEnd[] =
    "\n"
    "exit status: 0 every file repaired (or clean) and without warnings, 1 some\n"
    "file written with warnings left, 2 some file could not be repaired or\n"
    "written, 64 bad usage.\n";

constexpr int MaxRounds = 8;  // a repair can bring the next to light (UTF-16, then its line ends)

struct TFixOptions {
    std::string Out;
    std::string BackupSuffix = ".orig";
    bool InPlace = false, DryRun = false, Diff = false, Backup = true, FromOne = false, Force = false;
};

enum class TFixOutcome { Clean, Warnings, NotFixed };

bool ReadBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* in = plomsys::OpenFile(path, "rb");
    if (!in) return false;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read;
}

// Writes bytes to f and closes it; false with the reason.
bool WriteAndClose(std::FILE* f, std::string_view bytes, std::string& reason) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = errno;
    if (std::fclose(f) == 0 && written) return true;
    reason = std::string("cannot write: ") + std::strerror(written ? errno : error);
    return false;
}

// Where the check's file shows offset.
TPlace FirstPlace(const TCheckedFile& f, int64_t offset) {
    TFileBytes bytes(f.Load.Bytes());
    TPlace place;
    place.Offset = offset;
    PlaceAt(bytes, place);
    return place;
}

std::string WarningsPhrase(int64_t n) {
    return n == 0 ? "" : " with " + Counted(n, "warning", "warnings");
}

// What a repair did to a file that loads beyond what it was made for: it
// keeps the file from loading, or it brings diagnostics of kinds other than
// its own (a count raised into a padding row: a degenerate triangle, an
// index of -1). Indices that appear to count from 1 are the file's as a
// whole, brought to light when its triangles are read at last: no harm.
// Empty when nothing.
std::string Harm(const TCheckedFile& before, const TCheckedFile& after, const std::vector<const TDiagnostic*>& repairs) {
    if (!before.Loads()) return "";
    if (!after.Loads()) return "would keep the file from loading (code " + std::to_string(after.Result) + ")";
    std::string brought;
    int64_t total = 0;
    for (const TKindTotal& t : after.Totals) {
        bool own = false;
        for (const TDiagnostic* d : repairs) own = own || d->Kind == t.Kind;
        int64_t was = 0;
        for (const TKindTotal& k : before.Totals)
            if (k.Kind == t.Kind) was = k.Count;
        if (own || t.Count <= was || KindRow(t.Kind).Is(OwnRepair)) continue;
        brought += (brought.empty() ? "" : ", ") + Grouped(t.Count - was) + " " + KindName(t.Kind);
        total += t.Count - was;
    }
    if (brought.empty()) return "";
    return std::string("would bring ") + (total == 1 ? "a warning" : "warnings") + " of another kind (" + brought + ")";
}

// One file's repair, from its first check to the rename.
class TFileFix {
public:
    // out: what stands for standard output.
    TFileFix(const std::string& path, const TFixOptions& o, std::FILE* out)
        : path_(path),
          shown_(ControlBytesEscaped(path == "-" ? "<stdin>" : path)),
          o_(o),
          toStdout_(o.Out == "-"),
          out_(out),
          report_(o.Out == "-" ? stderr : out),
          pending_(plomoutput::TOutputRules{o.Force, false, {}, {}}) {}

    TFixOutcome Run() {
        TCheckedFile current = LoadAndCheck(path_);
        // Where the result is proven: beside the file it becomes, or (for a
        // dry run and standard output) in the temporary folder.
        target_ = toStdout_ ? "" : !o_.Out.empty() ? o_.Out : o_.InPlace ? path_ : "";
        if (TFixOutcome outcome; StreamedLineEnds(current, outcome)) return outcome;
        // The whole file: a load that fails stops reading where it fails, and
        // its fix-its stand in what it read (standard input is read whole).
        std::string original(current.Load.Bytes());
        const bool whole = path_ == "-" || static_cast<int64_t>(original.size()) == current.Load.FileSize;
        const bool unreadable = !current.Diagnostics.empty() && KindRow(current.Diagnostics[0].Kind).Is(Unreadable);
        if (unreadable ||
            (!whole && !ReadBytes(path_, original)) ||
            original.compare(0, current.Load.Bytes().size(), current.Load.Bytes()) != 0) {
            PrintRemaining(current, path_);
            return Outcome(TFixOutcome::NotFixed, "not fixed: it cannot be read");
        }
        std::string text = original;
        int64_t& fixes = fixes_;
        for (int round = 0; round < MaxRounds; ++round) {
            // A repair that would harm a loading file is left, and said.
            std::vector<TDiagnostic> candidates;
            for (const TDiagnostic& d : current.Diagnostics)
                if (d.HasFixIts() && !Refused(d)) candidates.push_back(d);
            // The repairs applied point into these two until the round ends.
            std::vector<TDiagnostic> kept;
            TFixedText fixed = ApplyFixIts(text, candidates);
            if (fixed.Applied.empty()) break;
            TCheckedFile next;
            if (!Prove(fixed.Bytes, next)) return NotWritten(why_);
            if (!Harm(current, next, fixed.Applied).empty()) {
                // Each alone, against the same text: those that harm it go.
                for (const TDiagnostic* d : fixed.Applied) {
                    TCheckedFile alone;
                    if (!Prove(ApplyFixIts(text, {*d}).Bytes, alone)) return NotWritten(why_);
                    const std::string harm = Harm(current, alone, {d});
                    if (harm.empty()) {
                        kept.push_back(*d);
                    } else {
                        refused_.push_back(*d);
                        Report(d->Place, "not fixed", "the repair (" + FixWords(*d, text) + ") " + harm + " [" + d->KindName() + "]");
                    }
                }
                fixed = ApplyFixIts(text, kept);
                if (fixed.Applied.empty() || !Prove(fixed.Bytes, next) || !Harm(current, next, fixed.Applied).empty()) {
                    Prove(text, current);  // the last text that loads stays the result
                    break;
                }
            }
            for (const TDiagnostic* d : fixed.Applied)
                Report(d->Place, "fixed", FixWords(*d, text) + " [" + d->KindName() + "]");
            fixes += static_cast<int64_t>(fixed.Applied.size());
            text = fixed.Bytes;
            current = std::move(next);
        }
        if (o_.FromOne) {
            if (!current.Loads()) {
                PrintRemaining(current, path_);
                return Outcome(TFixOutcome::NotFixed, "not fixed: --index-base-from 1 needs a file that loads");
            }
            const TRenumbering r = RenumberFromOne(current);
            if (!r.Refusal.empty()) return Outcome(TFixOutcome::NotFixed, "not fixed: " + r.Refusal);
            if (!r.FixIts.empty()) {
                TDiagnostic renumbering;
                renumbering.FixIts = r.FixIts;
                text = ApplyFixIts(text, {renumbering}).Bytes;
                Report(FirstPlace(current, r.FirstOffset), "fixed", Grouped(static_cast<int64_t>(r.FixIts.size())) +
                                                             " indices counted from 1 renumbered to count from 0");
                ++fixes;
                if (!Prove(text, current)) return NotWritten(why_);
            }
        }

        return Finish(current, original, text);
    }

private:
    // A file whose one repair is a CR before each LF that stands alone, the
    // commonest broken file, repaired without a copy in memory: its mapped
    // bytes go through the insertion into the temporary file in blocks, and
    // only the repaired file is held while it is proven. False (and nothing
    // said) where another round, a copy or the diff takes the whole text, or
    // the result needs more than this repair: the general way, from the same
    // check, then does it all.
    bool StreamedLineEnds(TCheckedFile& current, TFixOutcome& outcome) {
        const std::string_view bytes = current.Load.Bytes();
        if (path_ == "-" || !current.Load.Mapped.Data() || static_cast<int64_t>(bytes.size()) != current.Load.FileSize ||
            o_.Diff || o_.FromOne || toStdout_)
            return false;
        const TDiagnostic* repair = nullptr;
        for (const TDiagnostic& d : current.Diagnostics) {
            if (!d.HasFixIts()) continue;
            if (repair || !d.FixIts.empty() || d.CrsBefore.Last() > static_cast<int64_t>(bytes.size())) return false;
            repair = &d;
        }
        if (!repair || KindRow(current.Diagnostics[0].Kind).Is(Unreadable)) return false;
        std::FILE* f = nullptr;
        if (!OpenStage(f)) {
            outcome = NotWritten(why_);
            return true;
        }
        std::string reason;
        if (!WriteWithCrs(f, bytes, repair->CrsBefore, reason)) {
            why_ = ControlBytesEscaped(stagedName_) + ": " + reason;
            outcome = NotWritten(why_);
            return true;
        }
        current.Load.Mapped.Evict();  // read again from the file's cache if wanted
        TCheckedFile next = LoadAndCheck(temporary_);
        bool more = !next.Loads() || !Harm(current, next, {repair}).empty();
        for (const TDiagnostic& d : next.Diagnostics) more = more || d.HasFixIts();
        if (more) return false;
        // The words of a CR put in name no bytes of the text before.
        Report(repair->Place, "fixed", FixWords(*repair, std::string()) + " [" + repair->KindName() + "]");
        fixes_ = 1;
        outcome = Finish(next, bytes, std::string());
        return true;
    }

    // Writes bytes to f with a CR put in at each offset of crs, a block at a
    // time, and closes it; false with the reason.
    static bool WriteWithCrs(std::FILE* f, std::string_view bytes, const TOffsetList& crs, std::string& reason) {
        constexpr size_t Block = size_t(1) << 20;
        std::string block;
        block.reserve(Block + 1);
        bool written = true;
        auto flush = [&] {
            written = written && std::fwrite(block.data(), 1, block.size(), f) == block.size();
            block.clear();
        };
        size_t at = 0;
        auto copy = [&](size_t to) {
            while (at < to) {
                const size_t n = std::min(to - at, Block - block.size());
                block.append(bytes.data() + at, n);
                at += n;
                if (block.size() >= Block) flush();
            }
        };
        crs.ForEach([&](int64_t cr) {
            copy(static_cast<size_t>(cr));
            block += '\r';
        });
        copy(bytes.size());
        flush();
        const int error = errno;
        if (std::fclose(f) == 0 && written) return true;
        reason = std::string("cannot write: ") + std::strerror(written ? errno : error);
        return false;
    }

    // The end of a file's repair, from its last check: what remains, the
    // outcome, and the write. text: the repaired text, which only standard
    // output and an unchanged file take (else it is staged already).
    TFixOutcome Finish(TCheckedFile& current, std::string_view original, const std::string& text) {
        const int64_t& fixes = fixes_;
        // What is written, and under which name its diagnostics are told: a
        // repaired text that is not written is the input file's (its line
        // numbers are the repaired text's, said below).
        const bool dryRun = o_.DryRun || (target_.empty() && !toStdout_);
        const bool writes = current.Loads() && !dryRun && (fixes > 0 || !o_.Out.empty());
        PrintRemaining(current, writes && fixes > 0 ? (toStdout_ ? "<stdout>" : target_) : path_);
        if (!current.Loads()) {
            const std::string code = "(code " + std::to_string(current.Result) + ")";
            return Outcome(TFixOutcome::NotFixed,
                           fixes == 0 ? "not fixed: it does not load " + code + " and nothing in it has a "
                                                                              "mechanical repair"
                                      : "not written: with " + Times(fixes) + " it still does not load " + code +
                                            "; the lines named count in the repaired text");
        }
        const int64_t left = current.WarningCount();
        const TFixOutcome outcome = left == 0 ? TFixOutcome::Clean : TFixOutcome::Warnings;
        const std::string verdict = "loads (code 0)" + WarningsPhrase(left);
        const std::string targetShown = toStdout_ ? "standard output" : ControlBytesEscaped(target_);
        if (o_.Diff)
            plomsys::Put(UnifiedDiff(original, text, shown_, target_.empty() ? toStdout_ ? "<stdout>" : shown_ : targetShown)
                           .c_str(),
                       report_);
        const std::string nothing = refused_.empty() ? "nothing to fix" : "nothing fixed";
        if (!writes && fixes == 0) return Outcome(outcome, nothing + "; " + verdict);
        const std::string done = fixes == 0 ? nothing + ", copied" : Times(fixes) + ", written";
        if (!writes) return Outcome(outcome, Times(fixes) + " (dry run: nothing written); then it " + verdict);
        if (toStdout_) {
            if (!WriteStandardOutput(text)) return NotWritten("standard output: " + why_);
            return Outcome(outcome, done + " to standard output; " + verdict);
        }

        // The proven text is in the temporary file; the original goes to
        // FILE.orig (through a temporary file of its own) before FILE is
        // replaced.
        if (fixes == 0 && !Stage(text)) return NotWritten(why_);
        const bool backup = o_.InPlace && o_.Backup && fixes > 0;
        std::string file, reason;
        // The backup takes the original's mode and owner, and never replaces
        // a file: an earlier run's may hold the true original.
        const std::string orig = path_ + o_.BackupSuffix;
        if (backup) {
            std::FILE* f = pending_.Create(orig, reason, nullptr, {path_, true});
            if (f && !WriteAndClose(f, original, reason)) f = nullptr;
            if (!f) return NotWritten(ControlBytesEscaped(orig) + ": " + reason + ExistsAdvice(reason));
        }
        if (!pending_.Commit(file, reason))
            return NotWritten(ControlBytesEscaped(file) + ": " + reason + ExistsAdvice(reason));
        return Outcome(outcome, done + " to " + targetShown +
                                    (backup ? " (the original kept as " + ControlBytesEscaped(orig) + ")" : "") + "; " +
                                    verdict);
    }

    static std::string ExistsAdvice(const std::string& reason) {
        return reason == "not replaced: it exists"
                   ? " (a backup is never replaced: move it away, or name another with --backup-suffix)"
                   : "";
    }

    static std::string Times(int64_t fixes) { return Counted(fixes, "fix", "fixes"); }

    std::string TemporaryFolderName() const {
        const size_t at = plomsys::LastSeparator(path_);
        const std::string name = path_ == "-" ? "stdin.plom" : path_.substr(at == std::string::npos ? 0 : at + 1);
        return plomsys::TemporaryFolder() + name;
    }

    // Refused before: its kind and words come back with every check.
    bool Refused(const TDiagnostic& d) const {
        for (const TDiagnostic& r : refused_)
            if (r.Kind == d.Kind && r.Message == d.Message) return true;
        return false;
    }

    // Writes text to a new temporary file that becomes the target (for a
    // dry run and standard output, a scratch file in the temporary folder);
    // false with why_.
    bool Stage(const std::string& text) {
        std::FILE* f = nullptr;
        if (!OpenStage(f)) return false;
        std::string reason;
        if (WriteAndClose(f, text, reason)) return true;
        why_ = ControlBytesEscaped(stagedName_) + ": " + reason;
        return false;
    }

    // Opens the new temporary file of Stage; false with why_.
    bool OpenStage(std::FILE*& f) {
        stagedName_ = target_.empty() ? TemporaryFolderName() : target_;
        std::string reason;
        f = target_.empty() ? pending_.CreateScratch(stagedName_, reason, temporary_)
                            : pending_.Create(stagedName_, reason, &temporary_);
        if (f) return true;
        why_ = ControlBytesEscaped(stagedName_) + ": " + reason;
        return false;
    }

    // Writes text to the temporary file and checks it as plom check would.
    bool Prove(const std::string& text, TCheckedFile& current) {
        if (!Stage(text)) return false;
        current = LoadAndCheck(temporary_);
        return true;
    }

    // The repaired text as the bytes it is; false with why_.
    bool WriteStandardOutput(const std::string& text) {
#ifdef _WIN32
        _setmode(_fileno(out_), _O_BINARY);  // no LF made CR LF
#endif
        std::fflush(out_);
        if (std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0) return true;
        why_ = std::string("cannot write: ") + std::strerror(errno);
        std::clearerr(out_);  // said here, once
        return false;
    }

    void Report(const TPlace& place, const char* verdict, const std::string& what) {
        std::string where = shown_;
        if (place.Offset >= 0 && place.Line > 0)
            where += ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column);
        plomsys::Print(report_, "%s: %s: %s\n", where.c_str(), verdict, what.c_str());
    }

    // What is left, told of the file named.
    void PrintRemaining(TCheckedFile& current, const std::string& name) {
        current.Path = name;
        PrintText(current, report_, false);
    }

    TFixOutcome NotWritten(const std::string& why) { return Outcome(TFixOutcome::NotFixed, "not written: " + why); }

    TFixOutcome Outcome(TFixOutcome outcome, const std::string& line) {
        plomsys::Print(report_, "%s: %s\n", shown_.c_str(), line.c_str());
        return outcome;
    }

    const std::string path_;
    const std::string shown_;  // escaped; "<stdin>" for "-"
    const TFixOptions& o_;
    const bool toStdout_;      // -o -: the repaired text goes to standard output
    std::FILE* const out_;     // standard output
    std::FILE* const report_;  // where the report goes: stderr when the text takes standard output
    plomoutput::TPendingFiles pending_;
    std::string target_;     // what the result replaces; empty: nothing (a dry run, standard output)
    std::string temporary_;  // the text last staged
    std::string stagedName_;  // the name it was staged for
    std::string why_;
    int64_t fixes_ = 0;
    std::vector<TDiagnostic> refused_;  // repairs that would harm the file
};

int UsageError(const std::string& message) { return plomtool::UsageError("fix", message); }

}  // namespace

int RunFix(int argc, char** argv) { return RunFix(argc, argv, stdout); }

int RunFix(int argc, char** argv, std::FILE* out) {
    TFixOptions o;
    std::vector<std::string> files;
    bool outGiven = false, noBackup = false, baseGiven = false, suffixGiven = false;
    std::string base;
    const std::vector<TOption> options = {
        ValueOption("-o", &o.Out, "OUT",
                    "write the repaired file to OUT (one FILE); OUT - is\nstandard output, and the report goes to stderr",
                    &outGiven),
        FlagOption("--in-place", &o.InPlace,
                   "replace FILE, keeping the original as FILE.orig with\nits mode and owner; an existing FILE.orig "
                   "is never\nreplaced"),
        ValueOption("--backup-suffix", &o.BackupSuffix, "SUF",
                    "with --in-place: the original kept as FILE followed\nby SUF in place of .orig", &suffixGiven),
        FlagOption("--no-backup", &noBackup, "with --in-place: keep no FILE.orig"),
        FlagOption("--force", &o.Force, "replace a read-only file"),
        FlagOption("--dry-run", &o.DryRun, "show the repairs, write nothing"),
        FlagOption("--diff", &o.Diff, "also show the repairs as a unified diff"),
        ValueOption("--index-base-from", &base, "1", "renumber indices counted from 1 to count from 0", &baseGiven),
    };
    switch (ParseArguments("fix", argc, argv, options, files)) {
        case TParsed::Help: plomsys::Put((Usage + OptionsUsage(options, 24) + UsageEnd).c_str(), out); return ExitClean;
        case TParsed::UsageError: return ExitUsage;
        default: break;
    }
    o.Backup = !noBackup;
    if (baseGiven && base != "1")
        return UsageError("--index-base-from takes 1 (indices counted from 1 become counted from 0)");
    o.FromOne = baseGiven;
    if (outGiven && o.Out.empty()) return UsageError("-o needs a file name");
    if (files.empty()) return UsageError("needs a FILE");
    if (outGiven && o.InPlace) return UsageError("-o and --in-place exclude each other");
    if (outGiven && files.size() > 1) return UsageError("-o names the output of one FILE; several take --in-place");
    if (!outGiven && !o.InPlace && !o.DryRun && !o.Diff)
        return UsageError("say where the repaired file goes: -o OUT or --in-place (or --dry-run to only look)");
    if (!o.Backup && !o.InPlace) return UsageError("--no-backup goes with --in-place");
    if (suffixGiven && (!o.InPlace || !o.Backup)) return UsageError("--backup-suffix goes with --in-place");
    if (suffixGiven && (o.BackupSuffix.empty() || o.BackupSuffix.find('/') != std::string::npos ||
                        o.BackupSuffix.find('\\') != std::string::npos))
        return UsageError("--backup-suffix takes a suffix of the file's name: not empty, no folder separator");
    for (const std::string& f : files)
        if (f == "-" && (o.InPlace || files.size() > 1))
            return UsageError("standard input (-) is one FILE, repaired to -o OUT or shown with --dry-run");

    int64_t clean = 0, warned = 0, failed = 0;
    for (const std::string& path : files) {
        const TFixOutcome outcome = TFileFix(path, o, out).Run();
        ++(outcome == TFixOutcome::Clean ? clean : outcome == TFixOutcome::Warnings ? warned : failed);
    }
    if (files.size() > 1)
        plomsys::Print(out, "%zu files: %lld clean, %lld with warnings left, %lld not fixed\n", files.size(),
                    static_cast<long long>(clean), static_cast<long long>(warned), static_cast<long long>(failed));
    return failed ? ExitFailed : warned ? ExitWarnings : ExitClean;
}
