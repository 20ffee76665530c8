#pragma once
// The import in a process of its own, so that whatever the importer does
// with a damaged or hostile file (crash, endless loop, all the memory) ends
// the child, not the converter: the child has a memory ceiling, the parent
// a time ceiling, and the scene comes back as plain arrays over a pipe.
#include <cstdint>
#include <string>

#include "tools/plom/Progress.h"
#include "tools/plom/SceneImport.h"

namespace convert {

struct TImportCeilings {
    uint64_t MaxMebibytes = 0;  // more memory than the converter had before
    uint64_t MaxSeconds = 0;    // wall-clock time
    // 1 s more per started MiB of each file the input names (a glTF's
    // buffers, an OBJ's materials), as the importer opens it.
    bool GrowWithFiles = false;
};

// Half the memory the system reports available now.
uint64_t DefaultMaxMebibytes();
// 10 s and 1 s more per started MiB of input: no honest file comes near it
// (the importers read several MiB per second), an endless loop on a small
// file ends in seconds. With GrowWithFiles, the files it names add theirs.
uint64_t DefaultMaxSeconds(uint64_t inputBytes);
uint64_t SecondsPerSize(uint64_t bytes);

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
