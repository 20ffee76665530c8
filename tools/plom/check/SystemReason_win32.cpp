// The system's reason for a GetLastError code.
#include <windows.h>

#include "tools/plom/check/SystemReason.h"
#include "tools/plom/system/WideText.h"

namespace plomtool {

std::string SystemReason(int32_t code) {
    // In wide characters, made UTF-8 as all text inside plom.
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0,
                                   nullptr);
    std::string reason = n && text ? plomsys::Utf8(std::wstring_view(text, n)) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // One line, without the final full stop and line end the system adds.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                               reason.back() == '.'))
        reason.pop_back();
    for (char& c : reason)
        if (c == '\r' || c == '\n') c = ' ';
    return reason;
}

TFileTrouble ClassifyFileError(int32_t code, const std::string& path) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return TFileTrouble::NotFound;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return TFileTrouble::InUseByWriter;
        case ERROR_ACCESS_DENIED: {
            // A folder cannot be opened as a file: the system says access denied.
            const DWORD attributes = GetFileAttributesW(plomsys::Wide(path).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                return TFileTrouble::Folder;
            return TFileTrouble::AccessDenied;
        }
        default: return TFileTrouble::Other;
    }
}

}  // namespace plomtool
