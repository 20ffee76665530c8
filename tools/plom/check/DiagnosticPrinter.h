#pragma once
// The one printer of diagnostics, in file order:
//   text  FILE:LINE:COLUMN: severity: message [kind]   (a failure's error
//         line carries its code instead of the kind), its notes after it;
//   JSON  one report per run (keys in docs/plom-format.md).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/plom/check/CheckedFile.h"

namespace plomtool {

// The version of the JSON documents of check, info and convert: it grows
// when a key changes meaning or goes; new keys leave it as it is.
constexpr int JsonReportVersion = 1;

// The diagnostics of one file and, for kinds with more than were kept, how
// many more there are. fixHints: each diagnostic that plom fix repairs says
// so, and a last line counts them.
void PrintText(const TCheckedFile& file, std::FILE* out, bool fixHints = true);
std::string Text(const TCheckedFile& file, bool fixHints = true);
// One diagnostic of the file named name (as text shows it), with its notes;
// the notes on the kinds of totals with more than were kept.
std::string Text(const std::string& name, const TDiagnostic& d, bool fixHints = true);
std::string MoreText(const std::string& name, const std::vector<TKindTotal>& totals);

// Across the files of one run.
struct TCheckSummary {
    int64_t Files = 0, Clean = 0, WithWarnings = 0, NotLoading = 0;
    void Add(const TCheckedFile& file);
};

// The JSON array of the file's diagnostics; of any; the object "more" of
// the kinds of totals with more than were kept.
std::string JsonDiagnostics(const TCheckedFile& file);
std::string JsonDiagnostics(const std::vector<TDiagnostic>& diagnostics);
std::string JsonMore(const std::vector<TKindTotal>& totals);

// The JSON report: PrintJsonBegin, one PrintJsonFile per file, PrintJsonEnd.
void PrintJsonBegin(std::FILE* out);
void PrintJsonFile(const TCheckedFile& file, bool first, std::FILE* out);
// The object of one file in the report.
std::string JsonFile(const TCheckedFile& file);
void PrintJsonEnd(const TCheckSummary& summary, std::FILE* out);

}  // namespace plomtool
