/*
 * Hands out temporary names and later renames each file over its target; files_ lists what is
 * still uncommitted, which the destructor deletes.
 */
#include "tools/plom/StagedFiles.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tools/plom/RenameOver.h"

namespace plomtool {

TStagedFiles::~TStagedFiles() {
    for (const TFile& f : files_) std::remove(f.Temporary.c_str());
}

std::string TStagedFiles::Add(const std::string& finalName) {
    for (const TFile& f : files_)
        if (f.Final == finalName) return f.Temporary;
    // The folder as the platform splits it (Windows: "\\" and "/").
    const std::filesystem::path name(finalName);
    // For "a/b.plom" the base is "b.plom" and the folder "a/", giving "a/.b.plom.plom-<pid>.tmp".
    const std::string base = name.filename().string();
    const std::string folder = finalName.substr(0, finalName.size() - base.size());
    std::string temporary = folder + "." + base + ".plom-" + std::to_string(getpid()) + ".tmp";
    files_.push_back({finalName, temporary});
    return temporary;
}

bool TStagedFiles::Commit(std::string& file, std::string& reason) {
    while (!files_.empty()) {
        const TFile& f = files_.back();
        std::string why;
        if (!plomtool::RenameOver(f.Temporary, f.Final, why)) {
            file = f.Final;
            reason = "cannot write: " + why;
            return false;
        }
        // Dropped only once renamed, so after a failure this file and those left are still
        // removed, while files already renamed stay.
        files_.pop_back();
    }
    return true;
}

}  // namespace plomtool
