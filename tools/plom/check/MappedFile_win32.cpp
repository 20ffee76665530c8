// Nothing is mapped on Windows: a mapped view would keep other programs from
// cutting the file short while it is checked, which a copy does not.
#include "tools/plom/check/MappedFile.h"

namespace plomtool {

bool TMappedFile::Map(FileHandle file, int64_t size) {
    (void)file, (void)size;
    return false;
}

void TMappedFile::Unmap() {}

void TMappedFile::Evict() {}

}  // namespace plomtool
