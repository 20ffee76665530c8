/*
 * Plans and runs the conversion of many files. OutputsInFolder derives an output name from each
 * input and refuses the whole set if any output would land on an input or on another output; it
 * touches no file's content. ConvertMany then takes the finished pairs, makes the folder if needed
 * and calls ConvertFile on one pair after another, gathering reports and the worst outcome for the
 * summary and exit status.
 */
#include "tools/plom/convert/ConvertBatch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "tools/plom/cli/Commands.h"
#include "tools/plom/convert/ConvertFormats.h"
#include "tools/plom/output/FileId.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/NewFolder.h"
#include "tools/plom/system/FileNames.h"
#include "tools/plom/system/ConsoleText.h"

namespace convert {

namespace {

// Where a name lands: its folder as the file it is (so that "./m.plom",
// "m.plom" and a name through a folder link land alike) and its last
// component. A folder not made yet is known by its name.
std::string PlaceOf(const std::string& name) {
    // "m.plom" has the folder ".", "/m.plom" has "/", and "a/m.plom" has "a/". The "name:" and
    // "file:" prefixes keep the two sorts of key from ever being equal.
    const size_t slash = plomsys::LastSeparator(name);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? name.substr(0, 1) : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    plomoutput::TFileId id;
    if (!plomoutput::FileIdOf(folder, id)) return "name:" + folder + "/" + base;
    return "file:" + std::to_string(id.Device) + ":" + std::to_string(id.Inode) + "/" + base;
}

}  // namespace

bool OutputsInFolder(const std::vector<std::string>& inputs, const std::string& folder, const std::string& format,
                     TFilePairs& pairs, std::string& why) {
    std::map<std::string, std::string> outputs, places;  // by place: the name that lands there
    // Files by identity catch what places miss: an output name that already exists and is the same
    // file as an input under another name.
    std::map<plomoutput::TFileId, std::string> files;
    for (const std::string& in : inputs) {
        places.emplace(PlaceOf(in), in);
        plomoutput::TFileId id;
        if (plomoutput::FileIdOf(in, id)) files.emplace(id, in);
    }
    for (const std::string& in : inputs) {
        std::string stem = WithoutExtension(in);
        // Folders of the inputs are dropped here, so a/m.obj and b/m.obj with folder "out" both
        // become out/m.plom, and the second is refused below.
        if (!folder.empty()) stem = folder + (folder.back() == '/' ? "" : "/") + BaseName(stem);
        const std::string out = stem + "." + format;
        const std::string place = PlaceOf(out);
        plomoutput::TFileId id;
        const auto input = places.find(place);
        const auto file = plomoutput::FileIdOf(out, id) ? files.find(id) : files.end();
        if (input != places.end() || file != files.end()) {
            const std::string& named = input != places.end() ? input->second : file->second;
            why = out + " would be written over an input" + (named == out ? "" : " (it is " + named + ")");
            return false;
        }
        // emplace leaves an existing entry alone, so on a clash other still holds the earlier
        // output's name for the message.
        const auto [other, added] = outputs.emplace(place, out);
        if (!added) {
            why = "two inputs would both be written to " + out +
                  (other->second == out ? "" : " (it is " + other->second + ")");
            return false;
        }
        pairs.emplace_back(in, out);
    }
    return true;
}

int ConvertMany(const TConvertOptions& options, const std::string& folder, const TFilePairs& pairs) {
    plomsys::TFileFacts facts;
    if (!folder.empty() && !plomsys::FactsOf(folder, facts) && !MakeFolder(folder.c_str())) {
        plomsys::Print(stderr, "%s: error: cannot make the folder: %s\n", folder.c_str(), std::strerror(errno));
        return ExitFailed;
    }
    // No output is written over another input, converted already or not.
    TConvertOptions each = options;
    // The ids of all inputs are gathered before the first conversion, since a later input must be
    // protected from an earlier output too.
    for (const auto& [in, out] : pairs) {
        plomoutput::TFileId id;
        if (plomoutput::FileIdOf(in, id)) each.Rules.Inputs.push_back(id);
    }
    size_t written = 0, warned = 0, failed = 0;
    TOutcome worst = TOutcome::Written;
    std::vector<TFileReport> reports;
    for (const auto& [in, out] : pairs) {
        // ConvertFile keeps a pointer to this report while it runs, so the vector may grow between
        // calls but not during one.
        reports.emplace_back();
        const TOutcome outcome = ConvertFile(each, in, out, reports.back());
        std::fflush(stdout);  // each outcome in its place among the warnings on stderr
        if (outcome == TOutcome::NotWritten) {
            ++failed;
            // Warnings do not change worst: the exit status tells just whether some file was not
            // written.
            worst = outcome;
        } else {
            ++written;
            if (outcome == TOutcome::WrittenWithWarnings) ++warned;
        }
    }
    if (options.Json) {
        PrintJsonReport(reports, stdout);
        return ExitStatusOf(worst);
    }
    // Three files, one of them failed and one with warnings, give "3 files: 2 written (1 with
    // warnings), 1 not written".
    plomsys::Print(stdout, "%zu file%s: %zu written", pairs.size(), pairs.size() == 1 ? "" : "s", written);
    if (warned) plomsys::Print(stdout, " (%zu with warnings)", warned);
    plomsys::Print(stdout, ", %zu not written\n", failed);
    return ExitStatusOf(worst);
}

}  // namespace convert
