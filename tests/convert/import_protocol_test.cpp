// What the converter and its import child say over the pipe comes back as
// it went: every option of the request, every field of the scene, the files
// read before it; an answer cut short anywhere is never taken as whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/plom/convert/import/ImportProtocol.h"

namespace {

using namespace convert;

// The pipe as a string: written at its end, read from its front.
class TMemoryChannel : public TChannelIn, public TChannelOut {
public:
    // Appends whatever `at` is, so bytes already read stay in the string; a test can then compare
    // `at` with the size to see that nothing was left unread.
    bool Write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    TReadResult Read(void* data, size_t size) override {
        // The size is held against what is left, not `at + size` against the length, so that a
        // huge size cannot wrap. A read takes all it asked for or nothing: with 5 bytes and `at`
        // 3, asking for 4 gives Ended and leaves `at` at 3.
        if (bytes.size() - at < size) return TReadResult::Ended;
        // An empty vector may hand over a null pointer, which memcpy must not be given even for no
        // bytes.
        if (size) std::memcpy(data, bytes.data() + at, size);
        at += size;
        return TReadResult::Done;
    }
    uint64_t MostLeft() const override { return bytes.size() - at; }
    std::string bytes;
    size_t at = 0;
};

TEST(ImportProtocol, TheRequestCarriesTheFileAndEveryOptionButTheCallback) {
    // Each option away from its default, so that one left out shows.
    TImportOptions sent;
    sent.FormatHint = "ply";
    sent.Normals = NormalsMode::None;
    sent.AllowOutsideFiles = true;
    sent.UseAssimp = true;
    TMemoryChannel pipe;
    ASSERT_TRUE(WriteRequest(pipe, "dir/a b.ply", sent));
    std::string fileName;
    TImportOptions got;
    ASSERT_TRUE(ReadRequest(pipe, fileName, got));
    EXPECT_EQ(fileName, "dir/a b.ply");
    EXPECT_EQ(got.FormatHint, sent.FormatHint);
    EXPECT_EQ(got.Normals, sent.Normals);
    EXPECT_EQ(got.AllowOutsideFiles, sent.AllowOutsideFiles);
    EXPECT_EQ(got.UseAssimp, sent.UseAssimp);
    // The reader must take exactly what the writer wrote; a field written but never read would
    // otherwise pass unseen.
    EXPECT_EQ(pipe.at, pipe.bytes.size());
}

// Counts set one after another differ (3, 4, 6, then 5, 1, then 2, 6), so that two neighbours read
// in swapped order would show.
TImported SomeScene() {
    TImported s;
    s.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    s.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    s.Triangles = {0, 1, 2, 0, 2, 3};
    TMeshPart part;
    part.TriangleCount = 2;
    part.VertexCount = 4;
    part.HasColour = true;
    part.Colour[1] = 0.5f;
    s.Parts = {part};
    s.Format = "glTF 2.0";
    s.DroppedPoints = 3;
    s.DroppedLines = 4;
    s.DegenerateStripTriangles = 6;
    s.NormalsDropped = true;
    s.VerticesRead = 5;
    s.UnreferencedVertices = 1;
    s.NamedFiles = {{7, 8}, {9, 10}};
    s.EmptyMeshes = 2;
    s.Meshes = 6;
    // The same words twice, so that what ImporterWords makes of a repetition has to cross the pipe
    // as well.
    s.ImporterWords.Add("a face names no vertex");
    s.ImporterWords.Add("a face names no vertex");
    return s;
}

TEST(ImportProtocol, TheSceneComesBackWholeAfterTheFilesRead) {
    const TImported sent = SomeScene();
    TMemoryChannel pipe;
    // One file told of twice, first with no bytes read: both reports must arrive, in this order,
    // neither merged nor skipped.
    ASSERT_TRUE(WriteFileRead(pipe, {7, 8}, 0));
    ASSERT_TRUE(WriteFileRead(pipe, {7, 8}, 1 << 20));
    ASSERT_TRUE(WriteScene(pipe, sent));
    std::vector<std::pair<plomoutput::TFileId, uint64_t>> reads;
    TImported got;
    std::string error;
    // One call reads all three messages: the callback gets each file read, and the call returns
    // only at the scene.
    const TAnswer answer = ReadAnswer(
        pipe, [&](const plomoutput::TFileId& file, uint64_t bytesRead) { reads.push_back({file, bytesRead}); }, got,
        error);
    ASSERT_TRUE(answer.Scene());
    EXPECT_EQ(reads, (std::vector<std::pair<plomoutput::TFileId, uint64_t>>{{{7, 8}, 0}, {{7, 8}, 1 << 20}}));
    EXPECT_EQ(got.Positions, sent.Positions);
    EXPECT_EQ(got.Normals, sent.Normals);
    EXPECT_EQ(got.Triangles, sent.Triangles);
    ASSERT_EQ(got.Parts.size(), 1u);
    // Compared byte for byte, so that a field added to TMeshPart is covered without being named
    // here. The size check above makes sure there is a part to look at.
    EXPECT_EQ(std::memcmp(&got.Parts[0], &sent.Parts[0], sizeof(TMeshPart)), 0);
    EXPECT_EQ(got.Format, sent.Format);
    EXPECT_EQ(got.DroppedPoints, sent.DroppedPoints);
    EXPECT_EQ(got.DroppedLines, sent.DroppedLines);
    EXPECT_EQ(got.DegenerateStripTriangles, sent.DegenerateStripTriangles);
    EXPECT_EQ(got.NormalsDropped, sent.NormalsDropped);
    EXPECT_EQ(got.VerticesRead, sent.VerticesRead);
    EXPECT_EQ(got.UnreferencedVertices, sent.UnreferencedVertices);
    EXPECT_EQ(got.NamedFiles, sent.NamedFiles);
    EXPECT_EQ(got.EmptyMeshes, sent.EmptyMeshes);
    EXPECT_EQ(got.Meshes, sent.Meshes);
    EXPECT_EQ(got.ImporterWords.Kept, sent.ImporterWords.Kept);
    EXPECT_EQ(pipe.at, pipe.bytes.size());
}

TEST(ImportProtocol, AnErrorComesBackAsItsText) {
    TMemoryChannel pipe;
    ASSERT_TRUE(WriteError(pipe, "no mesh in the file"));
    TImported got;
    std::string error;
    const TAnswer answer = ReadAnswer(pipe, [](const plomoutput::TFileId&, uint64_t) {}, got, error);
    EXPECT_TRUE(answer.Error());
    EXPECT_FALSE(answer.Scene());
    EXPECT_EQ(error, "no mesh in the file");
}

TEST(ImportProtocol, AnAnswerCutShortAnywhereIsNeitherSceneNorError) {
    TMemoryChannel whole;
    ASSERT_TRUE(WriteFileRead(whole, {1, 2}, 3));
    ASSERT_TRUE(WriteScene(whole, SomeScene()));
    TMemoryChannel error;
    ASSERT_TRUE(WriteError(error, "damaged"));
    // The first answer has a file read before its scene, so the cuts fall inside that message,
    // between the two, and inside the scene.
    for (const std::string* bytes : {&whole.bytes, &error.bytes}) {
        // From an empty pipe up to one byte short; the full length is left out, as that answer is
        // whole.
        for (size_t cut = 0; cut < bytes->size(); ++cut) {
            TMemoryChannel pipe;
            pipe.bytes = bytes->substr(0, cut);
            TImported got;
            std::string text;
            const TAnswer answer = ReadAnswer(pipe, [](const plomoutput::TFileId&, uint64_t) {}, got, text);
            EXPECT_EQ(answer.Result, TReadResult::Ended) << "cut at " << cut;
            EXPECT_FALSE(answer.Scene() || answer.Error()) << "cut at " << cut;
        }
    }
}

// The head's counts are the child's word: a count beyond what can still
// come, or beyond any size here (wrapped on a 32-bit system), is a broken
// answer before anything is sized by it.
TEST(ImportProtocol, AHeadClaimingMoreThanCanComeIsNoScene) {
    TMemoryChannel whole;
    ASSERT_TRUE(WriteScene(whole, SomeScene()));
    // The tag takes one byte and each count eight, so field 2, the triangles' count, is at byte 1
    // + 2 * 8 = 17.
    const size_t countsAt = 1;  // after the tag: the positions' count, then the normals', the triangles'
    for (const size_t field : {0, 1, 2}) {
        // The whole answer's length is already more than is left after the tag. 2^32 + 3 would
        // pass for 3 if cut to 32 bits. 2^62 values of four bytes make 2^64 bytes, which wraps to
        // 0 in 64 bits. The last is the greatest count there is, where adding anything wraps.
        for (const uint64_t claimed : {uint64_t(whole.bytes.size()), uint64_t(1) << 32 | 3, uint64_t(1) << 62,
                                       ~uint64_t(0)}) {
            TMemoryChannel pipe;
            pipe.bytes = whole.bytes;
            std::memcpy(&pipe.bytes[countsAt + field * sizeof claimed], &claimed, sizeof claimed);
            TImported got;
            std::string text;
            const TAnswer answer = ReadAnswer(pipe, [](const plomoutput::TFileId&, uint64_t) {}, got, text);
            EXPECT_EQ(answer.Result, TReadResult::Ended) << field << " " << claimed;
            // Not only refused but refused early: no array was given a size from the false count.
            EXPECT_TRUE(got.Positions.empty() && got.Normals.empty() && got.Triangles.empty()) << claimed;
        }
    }
}

}  // namespace
