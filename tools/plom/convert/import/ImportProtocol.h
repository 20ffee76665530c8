#pragma once
// What the converter and its import child say over their pipes: the
// request (the file and the options), then the child's answer (how far it
// has read the files the input names, then its scene or its error). Each
// side brings its own byte channel: a fork's pipe read against a deadline,
// a program's standard handles, an overlapped pipe.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/plom/output/FileId.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// What the child sends first: one of these, then its payload.
constexpr char SentScene = 'S', SentError = 'E', SentNoMemory = 'M', SentFileRead = 'F';
// The child's exit status when it ran out of memory.
constexpr int ChildNoMemoryStatus = 3;

enum class TReadResult { Done, Ended, TimedOut };

class TChannelIn {
public:
    virtual ~TChannelIn() = default;
    // All size bytes, or why not.
    virtual TReadResult Read(void* data, size_t size) = 0;
    // The most bytes that can still come, where the channel knows it: the
    // sizes an answer claims are held to it before anything is sized by them.
    virtual uint64_t MostLeft() const { return UINT64_MAX; }
};

class TChannelOut {
public:
    virtual ~TChannelOut() = default;
    // All size bytes, or false.
    virtual bool Write(const void* data, size_t size) = 0;
};

// The file and every field of options but the callback, which the child makes.
bool WriteRequest(TChannelOut& out, const std::string& fileName, const TImportOptions& options);
bool ReadRequest(TChannelIn& in, std::string& fileName, TImportOptions& options);

bool WriteFileRead(TChannelOut& out, const plomoutput::TFileId& file, uint64_t bytesRead);
bool WriteError(TChannelOut& out, const std::string& error);
bool WriteScene(TChannelOut& out, const TImported& scene);

struct TAnswer {
    TReadResult Result = TReadResult::Done;
    char Tag = 0;  // the last tag read; 0 for none
    // A whole scene, read into scene.
    bool Scene() const { return Result == TReadResult::Done && Tag == SentScene; }
    // A whole error text, read into error.
    bool Error() const { return Result == TReadResult::Done && Tag == SentError; }
};

// Reads the child's answer: each report of a file read goes to fileRead
// as it comes, then the scene into scene or the error text into error.
TAnswer ReadAnswer(TChannelIn& in, const std::function<void(const plomoutput::TFileId&, uint64_t)>& fileRead,
                   TImported& scene, std::string& error);

}  // namespace convert
