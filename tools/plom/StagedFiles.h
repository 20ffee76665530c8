#pragma once
// Files that appear under their names only when the whole repair has
// succeeded: each is written to a temporary name in its own folder and
// renamed over its final name at the end (on Windows too); whatever is not
// committed is removed.
#include <string>
#include <vector>

namespace plomtool {

class TStagedFiles {
public:
    TStagedFiles() = default;
    ~TStagedFiles();  // removes every temporary file not yet committed
    TStagedFiles(const TStagedFiles&) = delete;
    TStagedFiles& operator=(const TStagedFiles&) = delete;

    // The temporary name to write instead of finalName (same folder, so the
    // rename never crosses file systems).
    std::string Add(const std::string& finalName);
    // Renames every file to its final name; false with the file and the
    // reason when a rename fails.
    bool Commit(std::string& file, std::string& reason);

private:
    struct TFile {
        std::string Final, Temporary;
    };
    std::vector<TFile> files_;
};

}  // namespace plomtool
