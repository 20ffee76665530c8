#pragma once
// Output files that appear under their names only when the whole conversion
// has succeeded. Each is written to a temporary file in its own folder (so
// that names up to the system's limit work and the rename never crosses file
// systems), which gets its final name at the end; whatever is not committed
// is removed. On Linux the temporary has no name until then where the file
// system allows, so that nothing, SIGKILL included, can leave it behind;
// else it has a random short name, made exclusively, and every signal that
// ends the process and may be caught removes it (on Windows: Ctrl-C,
// Ctrl-Break or the console closed). The folder is held from Create on: a
// folder swapped for a link meanwhile is refused at Commit, and the
// temporary removed from the folder it is in.
//
// What may be replaced: a missing name or a regular file, which keeps its
// permission bits, 0 included, and its owner where the system permits; the
// new content drops the set-user-ID and set-group-ID bits. A new file gets
// the umask's bits, or those of another file named for it (on Windows a
// read-only file stays read-only and a new one gets the folder's defaults).
// A file that keeps bits is readable by its owner only until the rename. A symbolic
// link, a FIFO, a device or a folder is never replaced nor written through:
// Create refuses it. A read-only file is refused unless Force, any existing
// file with NoClobber, an input or a file an input names always.
//
//   TPendingFiles pending(rules);
//   std::FILE* f = pending.Create("out.plom", reason);   // null: reason says why
//   ... write, std::fclose(f) ...
//   pending.Commit(file, reason);                        // false: nothing renamed after file
// At most 16 temporaries may be pending in the process at once (the signal
// handler's fixed list); Create says so beyond that.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/plom/output/SafeOutput.h"

namespace plomoutput {

struct TOutputRules {
    bool Force = false;      // replace a read-only file
    bool NoClobber = false;  // replace no existing file
    // Files never written over, whatever name leads to them (a link, "./",
    // a hard link): the inputs, and the files an input names.
    std::vector<TFileId> Inputs, Named;
};

// One file's own rules, beyond the rules of all.
struct TNewFile {
    std::string ModeOf;      // a file whose bits and owner a new file takes (a copy of it); empty: none
    bool NoReplace = false;  // an existing file is never replaced, also when one appears before the rename
};

class TPendingFiles {
public:
    explicit TPendingFiles(TOutputRules rules = {}) : rules_(rules) {}
    ~TPendingFiles();  // removes every temporary file not yet committed
    TPendingFiles(const TPendingFiles&) = delete;
    TPendingFiles& operator=(const TPendingFiles&) = delete;

    // A new temporary file that becomes finalName at Commit, open for
    // writing (the caller closes it before Commit); a name created twice
    // starts again empty. Null with the reason (without the file's name)
    // when finalName may not be replaced or the file cannot be made.
    // temporaryName, when given, receives the temporary file's name (to read
    // back what was written before Commit).
    // A NoReplace file that exists is refused with "not replaced: it exists".
    std::FILE* Create(const std::string& finalName, std::string& reason, std::string* temporaryName = nullptr,
                      const TNewFile& how = {});
    // Renames every file to its final name; false with the file and the
    // reason when a rename fails.
    bool Commit(std::string& file, std::string& reason);
    // A temporary file in nearName's folder that is never renamed (a copy to
    // read back; nearName itself is not looked at), removed at Commit or
    // with the others; made again for the same nearName it starts empty.
    std::FILE* CreateScratch(const std::string& nearName, std::string& reason, std::string& temporaryName);

private:
    struct TFile {
        std::string Final;
        TTemporary Temporary;
        bool Scratch = false;
        TFileMode Mode;
        bool NoReplace = false;
    };
    // Why target may not be written over, or empty.
    std::string Untouchable(const TTarget& target) const;
    std::FILE* Make(const std::string& finalName, bool scratch, const TFileMode& mode, bool noReplace,
                    std::string& reason, std::string* temporaryName);
    TOutputRules rules_;
    std::vector<TFile> files_;
};

}  // namespace plomoutput
