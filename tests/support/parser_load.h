#pragma once
// One load of a fixture into a fresh model, with what it showed the user
// and what was still open then; the model is released when the load goes
// out of scope. Every load checks that it left no file open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "loader/PLOM_parser.h"
#include "platform/FileIoProbe.h"
#include "platform/NoticeProbe.h"
#include "tests/support/parser_fixture.h"

namespace plomtest {

struct Load {
    TTriStrips* Model = CreateTriStrips();
    int32_t Code = -12345;
    std::vector<NoticeProbe::Shown> Shown;
    // While the message box was up: files open, and whether the user could
    // have opened the file for writing to mend it.
    int32_t OpenAtNotice = -1;
    bool WritableAtNotice = false;
    bool FileExists = false;

    Load() = default;
    explicit Load(const std::string& bytes, int32_t blockSize = TLineReader::DefaultBlockSize) {
        FixtureFile file(bytes);
        Run(file.Path(), blockSize);
    }
    void Run(const std::string& name, int32_t blockSize = TLineReader::DefaultBlockSize) {
        NoticeProbe::Recorded().clear();
        std::error_code error;
        FileExists = !name.empty() && std::filesystem::is_regular_file(name, error);
        NoticeProbe::SetShowHook([&](const NoticeProbe::Shown&) {
            OpenAtNotice = FileIoProbe::OpenFiles();
            if (FILE* f = FileExists ? std::fopen(name.c_str(), "r+b") : nullptr) {
                WritableAtNotice = true;
                std::fclose(f);
            }
        });
        Code = LoadTriStripFile(name, *Model, blockSize);
        NoticeProbe::SetShowHook(nullptr);
        Shown = NoticeProbe::Recorded();
        NoticeProbe::Recorded().clear();
        EXPECT_EQ(FileIoProbe::OpenFiles(), 0) << "a file was left open";
    }
    ~Load() { ReleaseTriStrips(Model); }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;
    const TTriStrips& M() const { return *Model; }
};

inline uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A text field of exactly the text's length + 1, NUL-terminated.
inline void ExpectText(const AText& field, const std::string& text) {
    ASSERT_TRUE(field.Data != nullptr);
    EXPECT_EQ(field.Length(), static_cast<int32_t>(text.size()) + 1);
    EXPECT_EQ(std::string(field.Data, text.size()), text);
    EXPECT_EQ(field.Data[text.size()], '\0');
}

inline void ExpectBoxAtStart(const TTriStrips& m) {
    for (float min : {m.MinX, m.MinY, m.MinZ}) EXPECT_EQ(Bits(min), 0x7F7FC99Eu);
    for (float max : {m.MaxX, m.MaxY, m.MaxZ}) EXPECT_EQ(Bits(max), 0xFF7FC99Eu);
}

inline void ExpectVertex(const AVertex& a, int32_t i, double x, double y, double z) {
    ASSERT_LT(i, a.Length());
    EXPECT_EQ(a[i].X, x) << "element " << i;
    EXPECT_EQ(a[i].Y, y) << "element " << i;
    EXPECT_EQ(a[i].Z, z) << "element " << i;
}

inline void ExpectBox(const TTriStrips& m, float minX, float maxX, float minY, float maxY,
                      float minZ, float maxZ) {
    EXPECT_EQ(m.MinX, minX);
    EXPECT_EQ(m.MaxX, maxX);
    EXPECT_EQ(m.MinY, minY);
    EXPECT_EQ(m.MaxY, maxY);
    EXPECT_EQ(m.MinZ, minZ);
    EXPECT_EQ(m.MaxZ, maxZ);
}

inline void ExpectCenter(const TTriStrips& m, float x, float y, float z) {
    EXPECT_EQ(m.CenterX, x);
    EXPECT_EQ(m.CenterY, y);
    EXPECT_EQ(m.CenterZ, z);
}

// The example of the format: four vertices, normals, two triangles and two
// strips, the second without a colour line.
inline std::string ExampleFile() {
    return CrLf({
        "[info]", "format    = plom", "name      = square", "descript  = two triangles and two strips",
        "vertices  = 4", "triangles = 2", "strips    = 2", "",
        "[vertices]", "dim=2", "0.0 0.0", "1.0 0.0", "1.0 1.0", "0.0 1.0", "",
        "[vertices' normals]", "0 0 1", "0 0 1", "0 0 1", "0 0 1", "",
        "[triangles]", "0 1 2", "0 2 3", "",
        "[strips]", "col=1.0 0.5 0.0", "len=4", "1", "2", "0", "3", "len=3", "0", "1", "2",
    });
}

// The example with its first `from` replaced by `to`.
inline std::string ExampleWith(const std::string& from, const std::string& to) {
    std::string bytes = ExampleFile();
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
}

// The words the user must see for each code of a load (none for CodeOk),
// spelt out as the user reads them.
inline const char* ExpectedNotice(int32_t code) {
    switch (code) {
        case CodeIoOrFormatError: return "File format error";
        case CodeBadInfo: return "File format error.\r\nBad [INFO].";
        case CodeBadVertices: return "File format error.\r\nBad [VERTICES].";
        case CodeBadNormals: return "File format error.\r\nBad [VERTICES' NORMALS].";
        case CodeBadTriangles: return "File format error.\r\nBad [TRIANGLES].";
        case CodeBadStrips: return "File format error.\r\nBad [STRIPS].";
        case CodeUnknownError: return "Unknown error";
        default: return nullptr;
    }
}

inline void ExpectShownFor(const Load& load) {
    const char* text = ExpectedNotice(load.Code);
    if (!text) {
        EXPECT_TRUE(load.Shown.empty()) << "a successful load shows nothing";
        return;
    }
    ASSERT_EQ(load.Shown.size(), 1u);
    EXPECT_EQ(load.Shown[0].Caption, "PLOM");
    EXPECT_EQ(load.Shown[0].Text, text);
    EXPECT_EQ(load.OpenAtNotice, 0) << "the file is closed before the message is shown";
    if (load.FileExists) {
        EXPECT_TRUE(load.WritableAtNotice) << "the user can mend the file while the message is up";
    }
}

}  // namespace plomtest
