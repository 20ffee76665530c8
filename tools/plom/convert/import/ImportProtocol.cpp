/*
 * Defines the bytes that pass between the converter and its import child: a request one way, and
 * the other way any number of file-read notes followed by an answer. A message of the child opens
 * with a one-byte tag, and structures and arrays follow as raw memory, so both ends must share the
 * same type layouts. Variable parts travel behind their sizes, and the reader checks a scene's
 * sizes before it allocates its arrays. The scene's writer and reader each spell out the order of
 * its parts, so a change to one needs the same change to the other.
 */
#include "tools/plom/convert/import/ImportProtocol.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace convert {
namespace {

// The counts that size the arrays which follow them.
struct TSceneHead {
    // Array sizes here are counts of elements; FormatBytes and WordsBytes are bytes.
    uint64_t Positions, Normals, Triangles, Parts, FormatBytes;
    uint64_t DroppedPoints, DroppedLines, VerticesRead, UnreferencedVertices, NamedFiles;
    uint64_t EmptyMeshes, Meshes, WordsBytes, DegenerateStripTriangles;
    uint8_t NormalsDropped;
};
static_assert(std::is_trivially_copyable_v<TMeshPart>, "parts go over the pipe as bytes");
static_assert(std::is_trivially_copyable_v<plomoutput::TFileId>, "file ids go over the pipe as bytes");

// How far the import has read into a file the input names.
struct TFileRead {
    plomoutput::TFileId File;
    uint64_t BytesRead;
};

// A request's texts are a path and a format name: never near this.
constexpr uint64_t MostRequestText = 1u << 20;

bool Done(TReadResult r) { return r == TReadResult::Done; }

template <class T>
bool WriteArray(TChannelOut& out, const std::vector<T>& v) {
    return out.Write(v.data(), v.size() * sizeof(T));
}

template <class T>
TReadResult ReadArray(TChannelIn& in, std::vector<T>& v, uint64_t count) {
    // The count must have passed Plausible: nothing here bounds the allocation or the product
    // below.
    v.resize(count);
    return in.Read(v.data(), count * sizeof(T));
}

bool WriteText(TChannelOut& out, const std::string& text) {
    const uint64_t size = text.size();
    return out.Write(&size, sizeof size) && out.Write(text.data(), text.size());
}

TReadResult ReadText(TChannelIn& in, std::string& text, uint64_t most) {
    uint64_t size = 0;
    TReadResult r = in.Read(&size, sizeof size);
    if (!Done(r)) return r;
    // Refused before the resize, so a wild length costs no memory; the caller sees it as a channel
    // that ended.
    if (size > most) return TReadResult::Ended;
    text.resize(size);
    return in.Read(text.data(), text.size());
}

// The options that go over the pipe, in order, each handed to field: the
// one list the request is written and read by.
template <class TOptions, class TField>
bool EachOption(TOptions& options, TField&& field) {
    // The order here is the order in the pipe. The first field to fail stops the rest, so after a
    // failed read the later options keep their old values.
    return field(options.FormatHint) && field(options.Normals) && field(options.AllowOutsideFiles) &&
           field(options.UseAssimp);
}

// Enumerations and flags as one byte.
template <class T>
uint8_t ByteOf(T value) {
    // An enumerator must lie within 0 to 255 to come back the same.
    static_assert(std::is_enum_v<T> || std::is_same_v<T, bool>, "an option of a kind the request knows");
    return static_cast<uint8_t>(value);
}

}  // namespace

bool WriteRequest(TChannelOut& out, const std::string& fileName, const TImportOptions& options) {
    return WriteText(out, fileName) && EachOption(options, [&out](const auto& value) {
               if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                   return WriteText(out, value);
               } else {
                   const uint8_t byte = ByteOf(value);
                   return out.Write(&byte, 1);
               }
           });
}

bool ReadRequest(TChannelIn& in, std::string& fileName, TImportOptions& options) {
    return Done(ReadText(in, fileName, MostRequestText)) && EachOption(options, [&in](auto& value) {
               using T = std::decay_t<decltype(value)>;
               if constexpr (std::is_same_v<T, std::string>) {
                   return Done(ReadText(in, value, MostRequestText));
               } else {
                   uint8_t byte = 0;
                   if (!Done(in.Read(&byte, 1))) return false;
                   if constexpr (std::is_same_v<T, bool>) {
                       value = byte != 0;
                   } else {
                       value = static_cast<T>(byte);
                   }
                   return true;
               }
           });
}

bool WriteFileRead(TChannelOut& out, const plomoutput::TFileId& file, uint64_t bytesRead) {
    const TFileRead read = {file, bytesRead};
    return out.Write(&SentFileRead, 1) && out.Write(&read, sizeof read);
}

bool WriteError(TChannelOut& out, const std::string& error) {
    return out.Write(&SentError, 1) && WriteText(out, error);
}

// The Windows child runs this twice, first to count the bytes and then to fill a section of just
// that size, so the same scene must give the same length both times.
bool WriteScene(TChannelOut& out, const TImported& scene) {
    TSceneHead head{};
    head.Positions = scene.Positions.size();
    head.Normals = scene.Normals.size();
    head.Triangles = scene.Triangles.size();
    head.Parts = scene.Parts.size();
    head.FormatBytes = scene.Format.size();
    head.DroppedPoints = scene.DroppedPoints;
    head.DroppedLines = scene.DroppedLines;
    head.DegenerateStripTriangles = scene.DegenerateStripTriangles;
    head.VerticesRead = scene.VerticesRead;
    head.UnreferencedVertices = scene.UnreferencedVertices;
    head.NamedFiles = scene.NamedFiles.size();
    head.NormalsDropped = scene.NormalsDropped ? 1 : 0;
    head.EmptyMeshes = scene.EmptyMeshes;
    head.Meshes = scene.Meshes;
    // Serialised before anything is sent, since the head carries its length.
    const std::string words = scene.ImporterWords.Serialised();
    head.WordsBytes = words.size();
    // ReadAnswer takes the parts in this same order; nothing between them marks where one ends.
    return out.Write(&SentScene, 1) && out.Write(&head, sizeof head) && WriteArray(out, scene.Positions) &&
           WriteArray(out, scene.Normals) && WriteArray(out, scene.Triangles) && WriteArray(out, scene.Parts) &&
           WriteArray(out, scene.NamedFiles) && out.Write(scene.Format.data(), scene.Format.size()) &&
           out.Write(words.data(), words.size());
}

namespace {

// Whether the sizes a scene's head claims fit in what can still come and in
// this process's memory at all: the head is the child's word, and a child
// that a file has made run wild must not make the converter allocate beyond
// them, nor wrap a size on a 32-bit system.
bool Plausible(const TSceneHead& head, const TImported& scene, uint64_t mostLeft) {
    const std::pair<uint64_t, uint64_t> parts[] = {
        {head.Positions, sizeof scene.Positions[0]}, {head.Normals, sizeof scene.Normals[0]},
        {head.Triangles, sizeof scene.Triangles[0]}, {head.Parts, sizeof scene.Parts[0]},
        {head.NamedFiles, sizeof scene.NamedFiles[0]}, {head.FormatBytes, 1},
        {head.WordsBytes, 1}};
    const uint64_t most = std::min<uint64_t>(mostLeft, SIZE_MAX);
    uint64_t total = 0;
    for (const auto& [count, size] : parts) {
        // Divides because the product could wrap: 2^62 elements of 4 bytes come to 0 in 64 bits,
        // yet the count is above the quotient and is refused.
        if (count > most / size) return false;
        total += count * size;
        // With 100 bytes left, two parts of 60 pass one by one, but their sum of 120 does not.
        if (total > most) return false;
    }
    return true;
}

}  // namespace

// Passes the notes to fileRead as they come and stops at the first other tag or failed read. An
// answer counts only with Result Done: after a failure the scene may be partly filled.
TAnswer ReadAnswer(TChannelIn& in, const std::function<void(const plomoutput::TFileId&, uint64_t)>& fileRead,
                   TImported& scene, std::string& error) {
    TAnswer a;
    a.Result = in.Read(&a.Tag, 1);
    while (Done(a.Result) && a.Tag == SentFileRead) {
        TFileRead read{};
        a.Result = in.Read(&read, sizeof read);
        if (!Done(a.Result)) return a;
        // Called before the next read, so a deadline it moves already holds for that read.
        fileRead(read.File, read.BytesRead);
        a.Result = in.Read(&a.Tag, 1);
    }
    if (!Done(a.Result)) {
        // Otherwise the tag of the last note could stay beside the failure.
        a.Tag = 0;
        return a;
    }
    if (a.Tag == SentScene) {
        TSceneHead head{};
        TReadResult& r = a.Result;
        r = in.Read(&head, sizeof head);
        // Must come before the arrays are resized to the head's counts. A head that claims too
        // much is reported like a channel that ended.
        if (Done(r) && !Plausible(head, scene, in.MostLeft())) r = TReadResult::Ended;
        if (Done(r)) r = ReadArray(in, scene.Positions, head.Positions);
        if (Done(r)) r = ReadArray(in, scene.Normals, head.Normals);
        if (Done(r)) r = ReadArray(in, scene.Triangles, head.Triangles);
        if (Done(r)) r = ReadArray(in, scene.Parts, head.Parts);
        if (Done(r)) r = ReadArray(in, scene.NamedFiles, head.NamedFiles);
        if (Done(r)) {
            scene.Format.resize(head.FormatBytes);
            r = in.Read(scene.Format.data(), scene.Format.size());
        }
        std::string words(head.WordsBytes, '\0');
        if (Done(r)) r = in.Read(words.data(), words.size());
        if (!Done(r)) return a;
        scene.ImporterWords = TImporterWords::Parsed(words);
        scene.EmptyMeshes = head.EmptyMeshes;
        scene.Meshes = head.Meshes;
        scene.DroppedPoints = head.DroppedPoints;
        scene.DroppedLines = head.DroppedLines;
        scene.DegenerateStripTriangles = head.DegenerateStripTriangles;
        scene.VerticesRead = head.VerticesRead;
        scene.UnreferencedVertices = head.UnreferencedVertices;
        scene.NormalsDropped = head.NormalsDropped != 0;
    } else if (a.Tag == SentError) {
        a.Result = ReadText(in, error, UINT64_MAX);
    }
    // Any other tag comes back with Result Done and nothing more read: the caller handles out of
    // memory, and on Windows reads the section's note next from the same pipe.
    return a;
}

}  // namespace convert
