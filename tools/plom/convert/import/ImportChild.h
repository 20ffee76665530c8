#pragma once
// The import in a process of its own, so that whatever the importer does
// with a damaged or hostile file (crash, endless loop, all the memory) ends
// the child, not the converter: the child has a memory ceiling, the parent
// a time ceiling, and the scene comes back as plain arrays over a pipe.
#include <cstdint>
#include <map>
#include <string>

#include "tools/plom/output/FileId.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

struct TImportCeilings {
    uint64_t MaxMebibytes = 0;  // more memory than the converter had before
    uint64_t MaxSeconds = 0;    // wall-clock time
    // 1 s more per started MiB read from each file the input names (a
    // glTF's buffers, an OBJ's materials): each file counted once, by the
    // furthest byte read from it, however often it is opened; never beyond
    // MostDefaultSeconds in all.
    bool GrowWithFiles = false;
};

// 10 s and 1 s more per started MiB of input: no honest file comes near it
// (the importers read several MiB per second), an endless loop on a small
// file ends in seconds. At most MostDefaultSeconds, files named included.
constexpr uint64_t MostDefaultSeconds = 3600;
uint64_t DefaultMaxSeconds(uint64_t inputBytes);
uint64_t SecondsPerSize(uint64_t bytes);
// Half the memory the system reports available now.
uint64_t DefaultMaxMebibytes();

// The time ceiling as the import reads the files its input names.
class TTimeCeiling {
public:
    explicit TTimeCeiling(const TImportCeilings& ceilings) : ceilings_(ceilings), seconds_(ceilings.MaxSeconds) {}
    // file has been read as far as bytesRead; the ceiling in seconds now.
    uint64_t Read(const plomoutput::TFileId& file, uint64_t bytesRead);
    uint64_t Seconds() const { return seconds_; }
    // Whether the default ceiling stands at MostDefaultSeconds.
    bool AtMost() const { return ceilings_.GrowWithFiles && seconds_ >= MostDefaultSeconds; }

private:
    TImportCeilings ceilings_;
    uint64_t seconds_;
    std::map<plomoutput::TFileId, uint64_t> reached_;  // the furthest byte read, by file
};

// As ImportScene, in a child process. false with the reason (without the
// file name) in error, when the file does not import or when the child
// crashed, ran out of time or reached the memory ceiling.
bool ImportInChild(const std::string& fileName, const TImportOptions& options, const TImportCeilings& ceilings,
                   TImported& out, std::string& error, TProgress& progress);

// Where the child is a program of its own start (plom.exe starts itself):
// the child's work when the arguments ask for it, which never returns;
// otherwise -1. Where the child is a fork, always -1.
int RunImportChildIfAsked(int argc, char** argv);

}  // namespace convert
