/*
 * Gets a file's identity from a handle, either opened briefly for a name or borrowed from a
 * stream; both go through IdOfHandle, so their ids can be compared.
 */
#include "tools/plom/output/FileId.h"

#include <io.h>
#include <windows.h>

#include "tools/plom/system/WideText.h"

namespace plomoutput {
namespace {

// The volume's serial and the file's index: what st_ino, always 0 in the C
// runtime here, would be.
bool IdOfHandle(HANDLE h, TFileId& id, uint64_t* size) {
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
    id = {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (size) *size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

}  // namespace

bool FileIdOf(const std::string& name, TFileId& id) {
    // Access 0 asks for no reading or writing, and the backup flag lets a folder be opened too.
    const HANDLE h = CreateFileW(plomsys::Wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool known = IdOfHandle(h, id, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return known;
}

bool FileIdOf(std::FILE* file, TFileId& id, uint64_t& size) {
    // The handle still belongs to the stream, so it is not closed here.
    return IdOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), id, &size);
}

}  // namespace plomoutput
