// plom convert over many files: each input on its own (a failure does not
// stop the others), one outcome line each and a summary; and what convert
// says when it is asked for what it does not do.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

const char* const Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST(ConvertMany, EachInputIntoTheFolderWithOneLineAndASummary) {
    const std::string a = PathOf("many-a.obj"), b = PathOf("many-b.obj"), bad = PathOf("many-bad.obj");
    WriteFile(a, Triangle);
    WriteFile(b, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 4 3\n");
    WriteFile(bad, "this is no mesh\n");
    const std::string folder = PathOf("many-out");
    const TRun run = RunPlom("convert '" + a + "' '" + bad + "' '" + b + "' --to plom -o '" + folder + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, folder + "/many-a.plom: 3 vertices, 1 triangle, 0 strips, normals: no, indices from 0\n" +
                           folder + "/many-b.plom: 4 vertices, 2 triangles, 0 strips, normals: no, indices from 0\n" +
                           "3 files: 2 written, 1 not written\n");
    EXPECT_EQ(run.Err.rfind(bad + ": error: ", 0), 0u) << run.Err;
    EXPECT_EQ(TLoaded(folder + "/many-a.plom").Result, CodeOk);
    EXPECT_EQ(TLoaded(folder + "/many-b.plom").Result, CodeOk);
    EXPECT_FALSE(Exists(folder + "/many-bad.plom"));

    // Back out of PLOM, beside the inputs: a shell's *.plom gives two files
    // and --to says they are both inputs.
    const TRun back = RunPlom("convert '" + folder + "/many-a.plom' '" + folder + "/many-b.plom' --to glb");
    EXPECT_EQ(back.Status, 0) << back.Err;
    EXPECT_NE(back.Out.find("2 files: 2 written, 0 not written\n"), std::string::npos) << back.Out;
    EXPECT_TRUE(Exists(folder + "/many-a.glb"));
    EXPECT_TRUE(Exists(folder + "/many-b.glb"));
}

struct TRefusal {
    const char* Args;  // IN stands for a triangle in OBJ
    const char* Said;  // the start of stderr
};

TEST(ConvertMany, WhatConvertDoesNotDoIsAUsageErrorBeforeAnyFileIsWritten) {
    const std::string in = PathOf("refused.obj");
    WriteFile(in, Triangle);
    const TRefusal refusals[] = {
        {"IN b.fbx", "plom convert: neither IN nor b.fbx is PLOM: plom convert brings meshes into PLOM and PLOM files "
                     "out of it; between two other formats use a general mesh converter, such as assimp's (assimp "
                     "export IN b.fbx) (see"},
        {"IN IN --to plom", "plom convert: two inputs would both be written to "},
        {"IN --to obj", "plom convert: OUT would be written over an input (see"},
        {"IN other.ply --to glb", "plom convert: neither IN nor "},
        {"IN a b", "plom convert: more than two files: name the output format with --to (see"},
    };
    for (const TRefusal& r : refusals) {
        std::string args = r.Args, said = r.Said;
        for (std::string* s : {&args, &said})
            for (size_t at; (at = s->find("IN")) != std::string::npos;) s->replace(at, 2, in);
        for (size_t at; (at = said.find("OUT")) != std::string::npos;) said.replace(at, 3, in);
        SCOPED_TRACE(args);
        const TRun run = RunPlom("convert " + args);
        EXPECT_EQ(run.Status, 64);
        EXPECT_EQ(run.Err.compare(0, said.size(), said), 0) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_FALSE(Exists(PathOf("refused.plom")));
}

// Two names of one file, through "./", a folder link or a hard link: the
// outputs are told apart by the file they would be, not by their names.
TEST(ConvertMany, OneFileUnderTwoNamesIsOneOutput) {
    WriteFile(PathOf("m.ply"), "ply\nformat ascii 1.0\nelement vertex 0\nend_header\n");
    WriteFile(PathOf("m.obj"), Triangle);
    WriteFile(PathOf("j.obj"), Triangle);
    WriteFile(PathOf("k.plom"), "");
    symlink(Folder().c_str(), PathOf("alias").c_str());
    unlink(PathOf("k.obj").c_str());
    ASSERT_EQ(link(PathOf("j.obj").c_str(), PathOf("k.obj").c_str()), 0);
    const TRefusal refusals[] = {
        {"DIR/m.ply DIR/./m.obj --to plom", "two inputs would both be written to DIR/./m.plom (it is DIR/m.plom)"},
        {"DIR/m.ply DIR/alias/m.obj --to plom",
         "two inputs would both be written to DIR/alias/m.plom (it is DIR/m.plom)"},
        {"DIR/k.plom DIR/alias/k.obj --to obj -o DIR", "DIR/k.obj would be written over an input (it is DIR/alias/k.obj)"},
        {"DIR/k.plom DIR/j.obj --to obj -o DIR", "DIR/k.obj would be written over an input (it is DIR/j.obj)"},
    };
    for (const TRefusal& r : refusals) {
        std::string args = r.Args, said = "plom convert: " + std::string(r.Said) + " (see";
        for (std::string* s : {&args, &said})
            for (size_t at; (at = s->find("DIR")) != std::string::npos;) s->replace(at, 3, Folder());
        SCOPED_TRACE(args);
        const TRun run = RunPlom("convert " + args);
        EXPECT_EQ(run.Status, 64);
        EXPECT_EQ(run.Err.compare(0, said.size(), said), 0) << run.Err;
    }
    EXPECT_FALSE(Exists(PathOf("m.plom")));
    EXPECT_EQ(ReadFile(PathOf("j.obj")), Triangle);
    unlink(PathOf("alias").c_str());
}

TEST(ConvertMany, ListFormatsNamesWhatGoesInAndOut) {
    const TRun run = RunPlom("convert --list-formats");
    EXPECT_EQ(run.Status, 0);
    const size_t out = run.Out.find("out of PLOM to: obj ply stl gltf glb\n");
    ASSERT_NE(out, std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.rfind("into PLOM from: ", 0), 0u) << run.Out;
    std::set<std::string> read;
    std::istringstream words(run.Out.substr(0, out));
    for (std::string w; words >> w;) read.insert(w);
    for (const char* format : {"obj", "ply", "stl", "off", "gltf", "glb", "fbx", "dae"})
        EXPECT_EQ(read.count(format), 1u) << format << "\n" << run.Out;
}

}  // namespace
