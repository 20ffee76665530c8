// The name is UTF-8, as every name inside plom, opened by its wide form.
#include "tools/plom/check/WrittenFileOpen.h"

#include <windows.h>

#include "tools/plom/system/WideText.h"

namespace plomtool {

int32_t OpenWhileWritten(const char* name, FileHandle& out) {
    if (!name || !*name) return ERROR_FILE_NOT_FOUND;
    const HANDLE h = CreateFileW(plomsys::Wide(name).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code ? static_cast<int32_t>(code) : ERROR_FILE_NOT_FOUND;
    }
    out.Value = reinterpret_cast<intptr_t>(h);
    return 0;
}

}  // namespace plomtool
