/*
 * Plans and runs a conversion of many files. OutputsInFolder names each output and refuses the
 * batch when names collide, before anything is written; ConvertMany then takes the pairs one by
 * one, goes on after a failure, and ends with a line of counts.
 */
#include "tools/plom/ConvertBatch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "tools/plom/Commands.h"
#include "tools/plom/ConvertFormats.h"
#include "tools/plom/NewFolder.h"

namespace convert {

bool OutputsInFolder(const std::vector<std::string>& inputs, const std::string& folder, const std::string& format,
                     TFilePairs& pairs, std::string& why) {
    std::set<std::string> outputs;
    const std::set<std::string> given(inputs.begin(), inputs.end());
    for (const std::string& in : inputs) {
        std::string stem = WithoutExtension(in);
        // The input's own folders are dropped: "a/x.obj" with folder "out" and format "ply" gives
        // "out/x.ply".
        if (!folder.empty()) stem = folder + (folder.back() == '/' ? "" : "/") + BaseName(stem);
        const std::string out = stem + "." + format;
        // Compared as text with all inputs, also those later in the list, which would otherwise be
        // overwritten before their turn.
        if (given.count(out)) {
            why = out + " would be written over an input";
            return false;
        }
        // Different inputs can share a stem: "x.obj" and "x.stl" both lead to "x.plom".
        if (!outputs.insert(out).second) {
            why = "two inputs would both be written to " + out;
            return false;
        }
        pairs.emplace_back(in, out);
    }
    return true;
}

int ConvertMany(const TConvertOptions& options, const std::string& folder, const TFilePairs& pairs) {
    struct stat st;
    // stat is asked first so that a folder that already exists is no error.
    if (!folder.empty() && stat(folder.c_str(), &st) != 0 && !MakeFolder(folder.c_str())) {
        std::fprintf(stderr, "%s: error: cannot make the folder: %s\n", folder.c_str(), std::strerror(errno));
        return ExitFailed;
    }
    size_t written = 0, warned = 0, failed = 0;
    TOutcome worst = TOutcome::Written;
    for (const auto& [in, out] : pairs) {
        const TOutcome outcome = ConvertFile(options, in, out);
        std::fflush(stdout);  // each outcome in its place among the warnings on stderr
        if (outcome == TOutcome::NotWritten) {
            ++failed;
            worst = outcome;
        } else {
            ++written;
            if (outcome == TOutcome::WrittenWithWarnings) ++warned;
        }
    }
    std::printf("%zu file%s: %zu written", pairs.size(), pairs.size() == 1 ? "" : "s", written);
    if (warned) std::printf(" (%zu with warnings)", warned);
    std::printf(", %zu not written\n", failed);
    return ExitStatusOf(worst);
}

}  // namespace convert
