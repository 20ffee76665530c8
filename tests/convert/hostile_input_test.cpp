// plom convert on damaged and hostile inputs: faces naming no vertex, an
// importer that crashes, loops or takes all the memory, a file cut short,
// numbers PLOM has no text for, references outside the input's folder, and
// inputs that are no regular file. Each ends in one line and exit 2 with
// nothing written, or converts with a counted warning.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

const std::string Hostile = PLOM_SOURCE_DIR "/tests/convert/hostile/";

std::string AsciiPly(const std::string& vertices, int vertexCount, const std::string& faces, int faceCount) {
    return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(vertexCount) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(faceCount) +
           "\nproperty list uchar int vertex_indices\nend_header\n" + vertices + faces;
}

// Exit 2, one line that starts with the file's name and holds the reason,
// and no output nor temporary file.
void ExpectRefused(const TRun& run, const std::string& in, const std::string& out, const std::string& reason) {
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Err.rfind(in + ": error: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(reason), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

TEST(ConvertHostileInput, FacesNamingNoVertexAreRefusedWithAndWithoutStrips) {
    const std::string vertices = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n";
    for (const char* index : {"4", "-1", "99999"}) {
        for (const char* strips : {"", " --strips"}) {
            const std::string in = PathOf(std::string("face-") + index + ".ply"), out = PathOf("never.plom");
            WriteFile(in, AsciiPly(vertices, 4, "3 0 1 2\n3 2 1 " + std::string(index) + "\n", 2));
            ExpectRefused(RunPlom("convert '" + in + "' '" + out + "'" + strips), in, out,
                          std::string("mesh 1, face 2 names vertex ") + index + ", but the mesh has 4 vertices");
        }
    }
}

TEST(ConvertHostileInput, AnImporterThatCrashesLoopsOrTakesAllMemoryEndsInOneLine) {
    struct TCase {
        const char* File;
        const char* Options;
        const char* Reason;
    };
    const TCase cases[] = {
        // Reads its header line for ever (assimp's reader).
        {"endless-loop.ply", "--max-seconds 2 --importer assimp", "the importer did not finish in 2 s"},
        // A vertex count the importer allocates before it reads one.
        {"endless-memory.off", "--max-memory 300", "the importer needed more than 300 MiB"},
        {"endless-memory.off", "--max-memory 307200K", "the importer needed more than 300 MiB"},
        {"endless-memory.off", "--max-memory=1g", "the importer needed more than 1024 MiB"},
        {"crash.ply", "--importer assimp", "the importer crashed (signal "},
    };
    for (TCase c : cases) {
        const std::string in = Hostile + c.File, out = PathOf("never.plom");
        TRun run = RunPlom("convert '" + in + "' '" + out + "' " + c.Options);
        if (PLOM_SANITIZED && std::string(c.File) == "endless-memory.off") {
            // The sanitizer's allocator does not fail an allocation: it ends
            // the child with its own report, and the converter's line follows.
            EXPECT_NE(run.Err.find("\n" + in + ": error: the importer crashed (exit status "), std::string::npos);
            run.Err = run.Err.substr(run.Err.rfind(in + ": error: "));
            c.Reason = "the importer crashed";
        }
        ExpectRefused(run, in, out, std::string(c.Reason));
        EXPECT_NE(run.Err.find("; the file may be damaged or hostile\n"), std::string::npos) << run.Err;
    }
}

TEST(ConvertHostileInput, AFileCutShortLosesItsRepeatedFacesWithCountedWarnings) {
    // Eight vertices promised and given, six faces promised, two given: the
    // importer repeats the last one it read.
    const std::string in = PathOf("cut.ply"), out = PathOf("cut.plom");
    std::string vertices;
    for (int v = 0; v < 8; ++v) vertices += std::to_string(v) + " " + std::to_string(v * v) + " 1\n";
    WriteFile(in, AsciiPly(vertices, 8, "3 0 1 2\n3 1 2 3\n", 6));
    // assimp's reader repeats the last face; ours keeps the two and says where the file ended.
    const std::string repeats = in + ": warning: 4 of 6 triangles repeat another exactly and are left out [repeated-triangle]\n";
    const std::string ended = in + ": warning: the importer says: the file ends in face 3 of 6; what came before it "
                                   "is converted [importer-message]\n";
    for (const char* importer : {"assimp", "own"}) {
        const TRun run = RunPlom("convert '" + in + "' '" + out + "' --importer " + importer);
        EXPECT_EQ(run.Status, 0) << run.Err;  // written, warnings included
        EXPECT_EQ(run.Err, (importer == std::string("own") ? ended : repeats) + in +
                               ": warning: 4 of 8 vertices are used by no face; the file may be cut short [unreferenced-vertices]\n");
        TLoaded m(out);
        ASSERT_EQ(m.Result, CodeOk);
        EXPECT_EQ(m->TriangleCount, 2);
    }

    // A repeat from another corner is a repeat; the other winding is not.
    WriteFile(in, AsciiPly(vertices, 8, "3 0 1 2\n3 1 2 0\n3 2 0 1\n3 0 2 1\n3 4 5 6\n3 3 6 7\n", 6));
    EXPECT_EQ(RunPlom("convert '" + in + "' '" + out + "'").Err,
              in + ": warning: 2 of 6 triangles repeat another exactly and are left out [repeated-triangle]\n");
}

TEST(ConvertHostileInput, NonFiniteCoordinatesAreRefusedNamingTheVertex) {
    struct TCase {
        float Value;
        const char* Text;
    };
    const TCase cases[] = {{std::numeric_limits<float>::infinity(), "inf"},
                           {-std::numeric_limits<float>::infinity(), "-inf"},
                           {std::numeric_limits<float>::quiet_NaN(), "nan"}};
    for (const TCase& c : cases) {
        std::string b = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                        "property float y\nproperty float z\nelement face 1\n"
                        "property list uchar int vertex_indices\nend_header\n";
        const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, c.Value};
        for (float x : p) Append(b, x);
        Append(b, static_cast<uint8_t>(3));
        for (int32_t i : {0, 1, 2}) Append(b, i);
        const std::string in = PathOf("infinite.ply"), out = PathOf("never.plom");
        WriteFile(in, b);
        ExpectRefused(RunPlom("convert '" + in + "' '" + out + "'"), in, out,
                      std::string("mesh 1, vertex 3 has a position (0 1 ") + c.Text + ") that is not a finite number");
    }
}

// A triangle whose positions come from the buffer uri names.
std::string GltfWithBuffer(const std::string& uri) {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("buffers":[{"byteLength":36,"uri":")" + uri + R"("}],)"
           R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,1]}]})";
}

TEST(ConvertHostileInput, OnlyFilesInTheInputsFolderAreRead) {
    std::string triangle;
    for (float x : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) Append(triangle, x);
    mkdir(PathOf("model").c_str(), 0755);
    mkdir(PathOf("model/data").c_str(), 0755);
    WriteFile(PathOf("outside.bin"), triangle);
    WriteFile(PathOf("model/data/inside.bin"), triangle);
    symlink(PathOf("outside.bin").c_str(), PathOf("model/link.bin").c_str());

    const std::string in = PathOf("model/scene.gltf"), out = PathOf("scene.plom");
    // Our glTF reader and the library's alike.
    for (const std::string importer : {" --importer own", " --importer assimp"}) {
        // An absolute name is looked for in the input's folder too.
        WriteFile(in, GltfWithBuffer("/etc/passwd"));
        ExpectRefused(RunPlom("convert '" + in + "' '" + out + "'" + importer), in, out, "/etc/passwd");
        for (const char* uri : {"../outside.bin", "../../../../../../etc/passwd", "link.bin"}) {
            WriteFile(in, GltfWithBuffer(uri));
            ExpectRefused(RunPlom("convert '" + in + "' '" + out + "'" + importer), in, out,
                          std::string("the file refers to '") + uri + "', outside its folder, which is not read");
        }
    }
    // An OBJ's material library too, though the mesh would read without it.
    const std::string obj = PathOf("model/scene.obj");
    WriteFile(obj, "mtllib ../outside.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    WriteFile(PathOf("outside.mtl"), "newmtl a\nKd 1 0 0\n");
    ExpectRefused(RunPlom("convert '" + obj + "' '" + out + "'"), obj, out,
                  "the file refers to '../outside.mtl', outside its folder, which is not read");
    // A material library missing from the folder is no reference outside
    // it: the mesh reads without it, by either importer.
    WriteFile(obj, "mtllib missing.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    for (const std::string importer : {" --importer own", " --importer assimp"}) {
        const TRun missing = RunPlom("convert '" + obj + "' '" + out + "'" + importer);
        EXPECT_EQ(missing.Status, 0) << importer << ": " << missing.Err;
        EXPECT_EQ(missing.Err.find("outside its folder"), std::string::npos) << importer << ": " << missing.Err;
    }
    for (const std::string importer : {" --importer own", " --importer assimp"}) {
        WriteFile(in, GltfWithBuffer("../outside.bin"));
        EXPECT_EQ(RunPlom("convert '" + in + "' '" + out + "' --allow-outside-files" + importer).Status, 0)
            << importer;
        WriteFile(in, GltfWithBuffer("data/inside.bin"));
        const TRun inside = RunPlom("convert '" + in + "' '" + out + "'" + importer);
        EXPECT_EQ(inside.Status, 0) << importer << ": " << inside.Err;
        TLoaded m(out);
        ASSERT_EQ(m.Result, CodeOk) << importer;
        EXPECT_EQ(m->TriangleCount, 1) << importer;
    }
}

TEST(ConvertHostileInput, AFifoOrAFolderIsNoInputButCheckReadsAFifoAsAStream) {
    const std::string fifo = PathOf("input.ply");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& in : {fifo, Folder()}) {
        const std::string out = PathOf("never.plom");
        ExpectRefused(RunPlom("convert '" + in + "' '" + out + "'"), in, out, "not a regular file");
    }
    const std::string plom = PathOf("stream.plom");
    ASSERT_EQ(mkfifo(plom.c_str(), 0644), 0);
    const TRun check = RunPlom("check '" + plom + "'",
                               "(printf '[info]\\r\\nformat    = plom\\r\\nvertices  = 1\\r\\n\\r\\n"
                               "[vertices]\\r\\ndim=1\\r\\n5\\r\\n' >'" + plom + "' &);");
    EXPECT_EQ(check.Status, 0) << check.Out;
    EXPECT_EQ(check.Out, plom + ": loads (code 0)\n");
}

TEST(ConvertHostileInput, ControlBytesInNamesAreEscaped) {
    const std::string in = PathOf("no\nsuch\x1b[31m.ply");
    const TRun run = RunPlom("convert '" + in + "' '" + PathOf("never.plom") + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, PathOf("no\\x0Asuch\\x1B[31m.ply") + ": error: cannot read: No such file or directory\n");
}

}  // namespace
