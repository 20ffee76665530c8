#pragma once
// The files an import may read: the input itself and files in its folder or
// below (ConfinedOpen.h says how a reference is resolved). A reference that
// leads elsewhere (an absolute name, "..", a link out of the folder, a name
// that cannot be resolved) is not opened, and the first one is kept so that
// the import can end naming it. Every other file is told of as it is read.
#include <assimp/DefaultIOSystem.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/plom/convert/import/ConfinedOpen.h"
#include "tools/plom/output/FileId.h"

namespace convert {

// A file the input names, and how far into it the import has read so far:
// the furthest byte, so that a file read twice counts once.
using TFileReadReport = std::function<void(const plomoutput::TFileId& file, uint64_t bytesRead)>;

class TConfinedIoSystem : public Assimp::DefaultIOSystem {
public:
    // confine false: every file may be read (each still told of).
    TConfinedIoSystem(const std::string& inputName, bool confine, TFileReadReport read);

    using DefaultIOSystem::Exists;
    using DefaultIOSystem::Open;
    bool Exists(const char* file) const override;
    Assimp::IOStream* Open(const char* file, const char* mode) override;

    // The first reference refused, as the file gave it (the input's folder,
    // which importers put before it, taken off); empty when none was.
    const std::string& Refused() const { return refused_; }

    // Called by the streams as they read.
    void Reached(const plomoutput::TFileId& file, uint64_t offset);

private:
    // The file opened for reading, or null (with refused_ set when it was
    // refused).
    std::FILE* OpenFile(const char* file, plomoutput::TFileId& id, uint64_t& size) const;

    std::string input_;
    bool confine_;
    TFileReadReport read_;
    std::string given_;  // the input's folder as named, with one closing '/'
    plomoutput::TFileId inputId_;    // a file naming itself is no other file
    std::unique_ptr<TConfinedFolder> folder_;
    std::map<plomoutput::TFileId, uint64_t> reached_;  // the furthest byte read, by file
    mutable std::string refused_;
};

}  // namespace convert
