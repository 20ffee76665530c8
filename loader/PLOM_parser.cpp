// The PLOM loader: the "[info]" header, then the four sections wherever their
// header lines stand, every failure turned into one result code at the end.
#include "loader/PLOM_parser.h"

#include <cstring>

#include "contract/Exceptions.h"
#include "ui/StatusMessages.h"

namespace {

// Start values of the box: 3.4e38 and -3.4e38 as the host expects their bits,
// not the largest finite Single.
constexpr uint32_t BoxMinStartBits = 0x7F7FC99Eu;
constexpr uint32_t BoxMaxStartBits = 0xFF7FC99Eu;

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A format failure: an Exception that is no EInOutError, so it yields the
// stage in progress.
class EFormatError : public Exception {
public:
    EFormatError() : Exception("PLOM format error") {}
};

bool Equals(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// The box is compared in double precision against the Double coordinate and
// the kept value stored back as a Single.
void LowerBound(float& bound, double coordinate) {
    if (!(static_cast<double>(bound) < coordinate)) bound = static_cast<float>(coordinate);
}
void RaiseBound(float& bound, double coordinate) {
    if (!(static_cast<double>(bound) > coordinate)) bound = static_cast<float>(coordinate);
}

// Extended precision, rounded once to a Single, so that both builds agree.
float Middle(float low, float high) {
    return static_cast<float>((static_cast<long double>(low) + static_cast<long double>(high)) / 2.0L);
}

// One load: its reader, the model it fills and the stage that a format
// failure yields.
class TPlomLoader {
public:
    TPlomLoader(TTriStrips& model, int32_t blockSize) : reader_(blockSize), model_(model) {}

    // Opened by name through the reader's file source, or from a source the
    // caller opened; closed again on every way out once it is open.
    int32_t Load(std::string_view fileName) {
        return Load([&] { reader_.Open(fileName); });
    }
    int32_t Load(TByteSource& source) {
        return Load([&] { reader_.Open(source); });
    }

private:
    template <class OpenStep>
    int32_t Load(OpenStep open);
    void ReadHeader();
    void ReadTextValue(AText& field);
    void ReadCountValue(int32_t& count);
    void ReadSections();
    void ReadVerticesSection();
    void ReadNormalsSection();
    void ReadTrianglesSection();
    void ReadStripsSection();
    void ReadStrip(TStrip& strip);

    // Raises what the reads left pending; one comparison when nothing is.
    void CheckIo() {
        if (reader_.PendingCode() != 0) reader_.CheckIo();
    }
    void Require(bool condition) {
        if (!condition) throw EFormatError();
    }
    std::string_view Field(int32_t n) {
        std::string_view f = reader_.ReadField(field_, n);
        CheckIo();
        return f;
    }
    // The rest of the line into line_, and on to the next line.
    void Line() {
        reader_.ReadLine(line_);
        reader_.SkipLine();
        CheckIo();
    }
    void ResetModel();

    TLineReader reader_;
    TTriStrips& model_;
    int32_t stage_ = CodeBadInfo;
    AnsiString line_;   // reused for every line: the section loop allocates once
    char field_[10];
};

void TPlomLoader::ResetModel() {
    model_.TriangleCount = 0;
    model_.VertexCount = 0;
    model_.StripCount = 0;
    model_.HasNormals = 0;
    model_.MinX = model_.MinY = model_.MinZ = FromBits(BoxMinStartBits);
    model_.MaxX = model_.MaxY = model_.MaxZ = FromBits(BoxMaxStartBits);
}

template <class OpenStep>
int32_t TPlomLoader::Load(OpenStep open) {
    int32_t result = CodeUnknownError;
    try {
        ResetModel();
        open();
        reader_.CheckIo();  // a file that did not open is not closed
        try {
            stage_ = CodeBadInfo;
            ReadHeader();
            ReadSections();
            result = CodeOk;
        } catch (...) {
            // Close first; a failure of the close replaces the one in flight.
            reader_.Close();
            reader_.CheckIo();
            throw;
        }
        reader_.Close();
        reader_.CheckIo();
    } catch (const EInOutError&) {
        result = CodeIoOrFormatError;
    } catch (const Exception&) {
        result = stage_;
    } catch (...) {
        result = CodeUnknownError;
    }
    return result;
}

void TPlomLoader::ReadHeader() {
    Line();
    Require(Equals(line_, "[info]"));
    Require(Equals(Field(10), "format    "));
    Field(2);  // the separator bytes are not examined
    Line();
    SetTextLength(line_, 4);
    Require(Equals(line_, "plom"));
    ReadTextValue(model_.Format);

    for (std::string_view group = Field(10); !group.empty(); group = Field(10)) {
        if (Equals(group, "name      ")) {
            Field(2);
            Line();
            ReadTextValue(model_.Name);
        } else if (Equals(group, "descript  ")) {
            Field(2);
            Line();
            ReadTextValue(model_.Description);
        } else if (Equals(group, "vertices  ")) {
            ReadCountValue(model_.VertexCount);
            Resize(model_.Vertices, model_.VertexCount);
        } else if (Equals(group, "triangles ")) {
            ReadCountValue(model_.TriangleCount);
            Resize(model_.Triangles, model_.TriangleCount);
        } else if (Equals(group, "strips    ")) {
            ReadCountValue(model_.StripCount);
            Resize(model_.Strips, model_.StripCount);
        }
        // Any other group is passed over: the next one follows on the same line.
    }
    Require(model_.VertexCount != 0);
}

// The text in line_ into a text field of its length + 1, NUL-terminated.
void TPlomLoader::ReadTextValue(AText& field) {
    Resize(field, static_cast<int32_t>(line_.size()) + 1);
    CopyToCharBuffer(field.Data, line_);
}

void TPlomLoader::ReadCountValue(int32_t& count) {
    Field(2);
    count = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo();
}

void TPlomLoader::ReadSections() {
    for (;;) {
        const bool atEnd = reader_.AtEnd();
        CheckIo();
        if (atEnd) return;
        Line();
        if (Equals(line_, "[vertices]")) ReadVerticesSection();
        else if (Equals(line_, "[vertices' normals]")) ReadNormalsSection();
        else if (Equals(line_, "[triangles]")) ReadTrianglesSection();
        else if (Equals(line_, "[strips]")) ReadStripsSection();
    }
}

void TPlomLoader::ReadVerticesSection() {
    stage_ = CodeBadVertices;
    Require(Equals(Field(4), "dim="));
    const int32_t dim = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo();
    Require(dim >= 1 && dim <= 3);

    TVertex* vertices = model_.Vertices.Data;
    for (int32_t i = 0; i < model_.VertexCount; ++i) {
        double* coordinates = &vertices[i].X;
        for (int32_t j = 0; j < dim; ++j) {
            coordinates[j] = static_cast<double>(reader_.ReadReal());
            CheckIo();
        }
        for (int32_t j = dim; j < 3; ++j) coordinates[j] = 0.0;
        const TVertex& v = vertices[i];
        LowerBound(model_.MinX, v.X);
        RaiseBound(model_.MaxX, v.X);
        LowerBound(model_.MinY, v.Y);
        RaiseBound(model_.MaxY, v.Y);
        LowerBound(model_.MinZ, v.Z);
        RaiseBound(model_.MaxZ, v.Z);
    }
    model_.CenterX = Middle(model_.MinX, model_.MaxX);
    model_.CenterY = Middle(model_.MinY, model_.MaxY);
    model_.CenterZ = Middle(model_.MinZ, model_.MaxZ);
    // The rest of the last coordinate's line is passed over by the section loop.
}

void TPlomLoader::ReadNormalsSection() {
    stage_ = CodeBadNormals;
    Resize(model_.Normals, model_.VertexCount);
    TVertex* normals = model_.Normals.Data;
    for (int32_t i = 0; i < model_.VertexCount; ++i) {
        normals[i].X = static_cast<double>(reader_.ReadReal());
        normals[i].Y = static_cast<double>(reader_.ReadReal());
        normals[i].Z = static_cast<double>(reader_.ReadReal());
        reader_.SkipLine();
        CheckIo();
    }
    model_.HasNormals = 1;
}

void TPlomLoader::ReadTrianglesSection() {
    stage_ = CodeBadTriangles;
    TTriangle* triangles = model_.Triangles.Data;
    for (int32_t i = 0; i < model_.TriangleCount; ++i) {
        for (int32_t& index : triangles[i].V) index = reader_.ReadInteger();
        reader_.SkipLine();
        CheckIo();
    }
}

void TPlomLoader::ReadStripsSection() {
    stage_ = CodeBadStrips;
    for (int32_t i = 0; i < model_.StripCount; ++i) ReadStrip(model_.Strips[i]);
}

void TPlomLoader::ReadStrip(TStrip& strip) {
    std::string_view tag = Field(4);
    if (Equals(tag, "col=")) {
        for (float& component : strip.Color) component = static_cast<float>(reader_.ReadReal());
        reader_.SkipLine();
        CheckIo();
        tag = Field(4);
    } else {
        // Drawn in the order [0], [1], [2]; each in [0.5, 0.8334).
        for (float& component : strip.Color)
            component = static_cast<float>(NextRandom() / 3.0L + 0.5L);
    }
    Require(Equals(tag, "len="));
    strip.Len = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo();
    Resize(strip.Indices, strip.Len);
    int32_t* indices = strip.Indices.Data;
    for (int32_t k = 0; k < strip.Len; ++k) {
        indices[k] = reader_.ReadInteger();
        reader_.SkipLine();
        CheckIo();
    }
}

}  // namespace

int32_t ReadTriStripFile(std::string_view fileName, TTriStrips& model, int32_t blockSize) {
    try {
        TPlomLoader loader(model, blockSize);
        return loader.Load(fileName);
    } catch (...) {
        // Nothing of a load escapes to the caller, whatever failed.
        return CodeUnknownError;
    }
}

int32_t LoadTriStripFile(std::string_view fileName, TTriStrips& model, int32_t blockSize) {
    const int32_t result = ReadTriStripFile(fileName, model, blockSize);
    ShowStatusMessage(result);
    return result;
}

int32_t LoadTriStripSource(TByteSource& source, TTriStrips& model, int32_t blockSize) {
    int32_t result;
    try {
        TPlomLoader loader(model, blockSize);
        result = loader.Load(source);
    } catch (...) {
        result = CodeUnknownError;
    }
    ShowStatusMessage(result);
    return result;
}
