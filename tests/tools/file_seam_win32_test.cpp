// plom.exe's file seam on Windows: a file it reads is kept from writers but
// may be deleted meanwhile, as Ctrl+C's handler deletes the temporary that
// the check of a converted model is reading; the name is UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/FileIo.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

}  // namespace

TEST(ToolFileSeam, AFileBeingReadCanBeDeletedButNotWritten) {
    const std::string folder = std::string("Z:") + PLOM_WORK_FOLDER + "-seam";
    const std::string name = folder + "/читаемый.plom";
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
    const HANDLE maker = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(maker, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(maker, "[info]\r\n", 8, &written, nullptr);
    CloseHandle(maker);

    FileHandle reader;
    ASSERT_EQ(FileOpenRead(name.c_str(), reader), 0);
    const HANDLE writer = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "a writer got in";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_TRUE(DeleteFileW(Wide(name).c_str())) << "system code " << GetLastError();
    char bytes[16];
    int32_t got = 0;
    EXPECT_EQ(FileRead(reader, bytes, sizeof bytes, got), 0);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(got)), "[info]\r\n");  // still read to its end
    EXPECT_EQ(FileClose(reader), 0);
    EXPECT_EQ(GetFileAttributesW(Wide(name).c_str()), INVALID_FILE_ATTRIBUTES) << "the file stayed";

    DeleteFileW(Wide(name).c_str());
    RemoveDirectoryW(Wide(folder).c_str());
}
