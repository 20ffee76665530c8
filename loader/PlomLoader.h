#pragma once
// The PLOM loader: the "[info]" header, then the four sections wherever their
// header lines stand, every failure turned into one result code at the end.
// Its loops take an element hook as a template parameter (ElementHook.h). The
// module's entries (PLOM_parser.cpp) take TNoElementHook; the tools include
// this header once, in the file that loads with their hook. Everything here
// has internal linkage, as it had in the one file that held it.
#include <cstring>
#include <string_view>

#include "contract/Exceptions.h"
#include "contract/ResultCodes.h"
#include "loader/Deklarace.h"
#include "loader/ElementHook.h"
#include "loader/LineReader.h"
#include "loader/LoadReport.h"
#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"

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

bool IsHeaderKey(std::string_view group) {
    return Equals(group, plomword::NameKey) || Equals(group, plomword::DescriptionKey) || Equals(group, plomword::VertexCountKey) ||
           Equals(group, plomword::TriangleCountKey) || Equals(group, plomword::StripCountKey);
}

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
template <class THook>
class TPlomLoader {
public:
    TPlomLoader(TTriStrips& model, int32_t blockSize, TLoadReport* report, THook hook = THook())
        : reader_(blockSize), model_(model), report_(report), hook_(hook) {}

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
    void ReadTextValue(AText& field, TLoadItem item);
    void ReadCountValue(int32_t& count, TLoadItem item);
    void ReadSections();
    void ReadVerticesSection();
    void ReadNormalsSection();
    void ReadTrianglesSection();
    void ReadStripsSection();
    void ReadStrip(TStrip& strip, int32_t i);

    // Raises what the reads left pending; one comparison when nothing is.
    // What was read is told only to a report, on the cold road.
    void CheckIo(TLoadItem item = TLoadItem::None, int32_t element = -1, int32_t part = -1) {
        if (reader_.PendingCode() != 0) RaiseIo(item, element, part);
    }
    // A format failure of the given kind when condition is false; the found
    // text lies at offset in the given shape (for a report only).
    // An offset of -1 stands for the reader's position at the failure.
    void Require(bool condition, TLoadFailureKind kind, int64_t offset, TFoundShape shape, int32_t width = 0,
                 int64_t value = 0, int32_t element = -1) {
        if (!condition) RaiseFormat(kind, offset, shape, width, value, element);
    }
    [[noreturn, gnu::cold]] void RaiseIo(TLoadItem item, int32_t element, int32_t part);
    [[noreturn, gnu::cold]] void RaiseFormat(TLoadFailureKind kind, int64_t offset, TFoundShape shape,
                                             int32_t width, int64_t value, int32_t element);
    // Resize, with what was being sized told to a report should it fail.
    template <class T>
    void Size(DynArray<T>& array, int32_t n, TLoadItem item, int32_t element = -1) {
        try {
            Resize(array, n);
        } catch (const Exception& e) {
            NoteSizing(e, n, item, element);
            throw;
        }
    }
    [[gnu::cold]] void NoteSizing(const Exception& e, int32_t n, TLoadItem item, int32_t element);
    [[gnu::cold]] void NoteOther(const Exception* e);
    std::string_view Field(int32_t n) {
        std::string_view f = reader_.ReadField(field_, n);
        CheckIo();
        return f;
    }
    // The rest of the line into line_, and on to the next line.
    void Line() {
        lineStart_ = reader_.Position();
        try {
            reader_.ReadLine(line_);
        } catch (const Exception& e) {
            NoteSizing(e, -1, TLoadItem::Line, -1);
            throw;
        }
        reader_.SkipLine();
        CheckIo(TLoadItem::Line);
    }
    void ResetModel();
    void BeginSection(int32_t stage) {
        stage_ = stage;
        sectionStart_ = reader_.Position();
        if (report_) {
            sectionEndReads_ = reader_.EndReads();
            report_->SectionBegins(stage, lineStart_, sectionStart_);
        }
    }
    void EndSection() {
        if (report_) report_->SectionEnds(stage_, reader_.EndReads() - sectionEndReads_, reader_.Position());
    }

    TLineReader reader_;
    TTriStrips& model_;
    TLoadReport* report_;  // nullptr for the module
    [[no_unique_address]] THook hook_;  // TNoElementHook for the module
    int32_t stage_ = CodeBadInfo;
    AnsiString line_;   // reused for every line: the section loop allocates once
    char field_[plomrule::KeyWidth];
    // Where things began, for a report: kept per line of the section loop,
    // per header key and per section, never per element.
    int64_t lineStart_ = 0;
    int64_t valueStart_ = -1;      // the value of the header key read last
    int64_t vertexCountAt_ = -1;   // the value of the last "vertices  " key
    int64_t sectionStart_ = -1;
    int64_t sectionEndReads_ = 0;
};

template <class THook>
void TPlomLoader<THook>::RaiseIo(TLoadItem item, int32_t element, int32_t part) {
    if (report_ && report_->Failure.Kind == TLoadFailureKind::None) {
        TLoadFailure& f = report_->Failure;
        f.Stage = stage_;
        f.IoCode = reader_.PendingCode();
        f.Item = item;
        f.Element = element;
        f.Part = part;
        f.SectionOffset = stage_ == CodeBadInfo ? valueStart_ : sectionStart_;
        f.Offset = reader_.FailureOffset();
        switch (reader_.FailureSite()) {
            case TLineReader::TFailureSite::Integer:
            case TLineReader::TFailureSite::Real:
                f.Kind = TLoadFailureKind::InvalidNumber;
                f.Shape = TFoundShape::Token;
                break;
            case TLineReader::TFailureSite::Open: f.Kind = TLoadFailureKind::OpenFailed; break;
            case TLineReader::TFailureSite::Read: f.Kind = TLoadFailureKind::ReadFailed; break;
            case TLineReader::TFailureSite::Close: f.Kind = TLoadFailureKind::CloseFailed; break;
            default: f.Kind = TLoadFailureKind::NotOpen; break;
        }
    }
    reader_.CheckIo();
    throw EInOutError(0);  // not reached: the code was pending
}

template <class THook>
void TPlomLoader<THook>::RaiseFormat(TLoadFailureKind kind, int64_t offset, TFoundShape shape, int32_t width,
                              int64_t value, int32_t element) {
    if (report_ && report_->Failure.Kind == TLoadFailureKind::None) {
        TLoadFailure& f = report_->Failure;
        f.Kind = kind;
        f.Stage = stage_;
        f.Element = element;
        f.Offset = offset >= 0 ? offset : reader_.Position();
        f.Shape = shape;
        f.Width = width;
        f.Value = value;
        f.SectionOffset = stage_ == CodeBadInfo ? valueStart_ : sectionStart_;
    }
    throw EFormatError();
}

template <class THook>
void TPlomLoader<THook>::NoteSizing(const Exception& e, int32_t n, TLoadItem item, int32_t element) {
    if (!report_ || report_->Failure.Kind != TLoadFailureKind::None) return;
    TLoadFailure& f = report_->Failure;
    f.Stage = stage_;
    f.Item = item;
    f.Element = element;
    f.Value = n;
    f.SectionOffset = stage_ == CodeBadInfo ? valueStart_ : sectionStart_;
    if (dynamic_cast<const EOutOfMemory*>(&e)) f.Kind = TLoadFailureKind::OutOfMemory;
    else if (dynamic_cast<const ERangeError*>(&e)) f.Kind = n < 0 ? TLoadFailureKind::CountNegative : TLoadFailureKind::CountOverflow;
    else f.Kind = TLoadFailureKind::Other;
    // Counts of the header: their value; a line: its start. A strip's length
    // is found again by the tool from the section's start.
    if (item == TLoadItem::VertexCount || item == TLoadItem::TriangleCount || item == TLoadItem::StripCount) {
        f.Offset = valueStart_;
        f.Shape = TFoundShape::Token;
    } else if (item == TLoadItem::Line || item == TLoadItem::FormatText || item == TLoadItem::NameText ||
               item == TLoadItem::DescriptionText) {
        f.Offset = item == TLoadItem::Line ? lineStart_ : valueStart_;
    }
}

// A failure that none of the roads above noted.
template <class THook>
void TPlomLoader<THook>::NoteOther(const Exception* e) {
    if (!report_ || report_->Failure.Kind != TLoadFailureKind::None) return;
    // The one allocation no call site notes: the reader's block buffer, at Open.
    report_->Failure.Kind = dynamic_cast<const EOutOfMemory*>(e) ? TLoadFailureKind::OutOfMemory : TLoadFailureKind::Other;
    report_->Failure.Stage = stage_;
    if (const auto* io = dynamic_cast<const EInOutError*>(e)) report_->Failure.IoCode = io->ErrorCode;
}

template <class THook>
void TPlomLoader<THook>::ResetModel() {
    model_.TriangleCount = 0;
    model_.VertexCount = 0;
    model_.StripCount = 0;
    model_.HasNormals = 0;
    model_.MinX = model_.MinY = model_.MinZ = FromBits(BoxMinStartBits);
    model_.MaxX = model_.MaxY = model_.MaxZ = FromBits(BoxMaxStartBits);
}

template <class THook>
template <class OpenStep>
int32_t TPlomLoader<THook>::Load(OpenStep open) {
    int32_t result = CodeUnknownError;
    try {
        ResetModel();
        open();
        CheckIo();  // a file that did not open is not closed
        try {
            stage_ = CodeBadInfo;
            ReadHeader();
            ReadSections();
            result = CodeOk;
        } catch (...) {
            // Close first; a failure of the close replaces the one in flight.
            reader_.Close();
            if (reader_.PendingCode() != 0 && report_) report_->Failure = TLoadFailure();
            CheckIo();
            throw;
        }
        reader_.Close();
        CheckIo();
    } catch (const EInOutError& e) {
        NoteOther(&e);
        result = CodeIoOrFormatError;
    } catch (const Exception& e) {
        NoteOther(&e);
        result = stage_;
    } catch (...) {
        NoteOther(nullptr);
        result = CodeUnknownError;
    }
    return result;
}

template <class THook>
void TPlomLoader<THook>::ReadHeader() {
    Line();
    Require(Equals(line_, plomword::InfoLine), TLoadFailureKind::InfoLine, lineStart_, TFoundShape::Line);
    const int64_t keyStart = reader_.Position();
    Require(Equals(Field(plomrule::KeyWidth), plomword::FormatKey), TLoadFailureKind::FormatKey, keyStart,
            TFoundShape::Field, plomrule::KeyWidth);
    Field(plomrule::SeparatorWidth);  // the separator bytes are not examined
    valueStart_ = reader_.Position();
    Line();
    SetTextLength(line_, 4);
    Require(Equals(line_, plomword::FormatWord), TLoadFailureKind::FormatWord, valueStart_, TFoundShape::Line);
    ReadTextValue(model_.Format, TLoadItem::FormatText);

    for (;;) {
        const int64_t groupStart = reader_.Position();
        const std::string_view group = Field(plomrule::KeyWidth);
        if (group.empty()) {
            if (report_) report_->HeaderGroup(group, false, groupStart);
            break;
        }
        if (report_) report_->HeaderGroup(group, IsHeaderKey(group), groupStart);
        if (Equals(group, plomword::NameKey)) {
            Field(plomrule::SeparatorWidth);
            valueStart_ = reader_.Position();
            Line();
            ReadTextValue(model_.Name, TLoadItem::NameText);
        } else if (Equals(group, plomword::DescriptionKey)) {
            Field(plomrule::SeparatorWidth);
            valueStart_ = reader_.Position();
            Line();
            ReadTextValue(model_.Description, TLoadItem::DescriptionText);
        } else if (Equals(group, plomword::VertexCountKey)) {
            ReadCountValue(model_.VertexCount, TLoadItem::VertexCount);
            vertexCountAt_ = valueStart_;
            Size(model_.Vertices, model_.VertexCount, TLoadItem::VertexCount);
        } else if (Equals(group, plomword::TriangleCountKey)) {
            ReadCountValue(model_.TriangleCount, TLoadItem::TriangleCount);
            Size(model_.Triangles, model_.TriangleCount, TLoadItem::TriangleCount);
        } else if (Equals(group, plomword::StripCountKey)) {
            ReadCountValue(model_.StripCount, TLoadItem::StripCount);
            Size(model_.Strips, model_.StripCount, TLoadItem::StripCount);
        }
        // Any other group is passed over: the next one follows on the same line.
    }
    Require(model_.VertexCount != 0, TLoadFailureKind::NoVertexCount,
            vertexCountAt_ >= 0 ? vertexCountAt_ : reader_.Position(),
            vertexCountAt_ >= 0 ? TFoundShape::Token : TFoundShape::Nothing);
}

// The text in line_ into a text field of its length + 1, NUL-terminated.
template <class THook>
void TPlomLoader<THook>::ReadTextValue(AText& field, TLoadItem item) {
    Size(field, static_cast<int32_t>(line_.size()) + 1, item);
    CopyToCharBuffer(field.Data, line_);
}

template <class THook>
void TPlomLoader<THook>::ReadCountValue(int32_t& count, TLoadItem item) {
    Field(plomrule::SeparatorWidth);
    valueStart_ = reader_.Position();
    count = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo(item);
}

template <class THook>
void TPlomLoader<THook>::ReadSections() {
    for (;;) {
        const bool atEnd = reader_.AtEnd();
        CheckIo();
        if (atEnd) return;
        Line();
        if (Equals(line_, plomword::Vertices)) ReadVerticesSection();
        else if (Equals(line_, plomword::Normals)) ReadNormalsSection();
        else if (Equals(line_, plomword::Triangles)) ReadTrianglesSection();
        else if (Equals(line_, plomword::Strips)) ReadStripsSection();
        else if (report_) report_->LinePassedOver(line_, lineStart_);
    }
}

template <class THook>
void TPlomLoader<THook>::ReadVerticesSection() {
    BeginSection(CodeBadVertices);
    Require(Equals(Field(plomrule::TagWidth), plomword::DimTag), TLoadFailureKind::DimTag, sectionStart_,
            TFoundShape::Field, plomrule::TagWidth);
    const int64_t dimStart = reader_.Position();
    const int32_t dim = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo(TLoadItem::Dimension);
    Require(dim >= 1 && dim <= 3, TLoadFailureKind::DimRange, dimStart, TFoundShape::Token, 0, dim);

    TVertex* vertices = model_.Vertices.Data;
    for (int32_t i = 0; i < model_.VertexCount; ++i) {
        double* coordinates = &vertices[i].X;
        hook_.Element(CodeBadVertices, i, reader_);
        for (int32_t j = 0; j < dim; ++j) {
            coordinates[j] = static_cast<double>(reader_.ReadReal());
            CheckIo(TLoadItem::Coordinate, i, j);
        }
        hook_.ElementRead(reader_);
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
    EndSection();
    // The rest of the last coordinate's line is passed over by the section loop.
}

template <class THook>
void TPlomLoader<THook>::ReadNormalsSection() {
    BeginSection(CodeBadNormals);
    Size(model_.Normals, model_.VertexCount, TLoadItem::Normal);
    TVertex* normals = model_.Normals.Data;
    for (int32_t i = 0; i < model_.VertexCount; ++i) {
        hook_.Element(CodeBadNormals, i, reader_);
        normals[i].X = static_cast<double>(reader_.ReadReal());
        normals[i].Y = static_cast<double>(reader_.ReadReal());
        normals[i].Z = static_cast<double>(reader_.ReadReal());
        hook_.ElementRead(reader_);
        reader_.SkipLine();
        CheckIo(TLoadItem::Normal, i);
    }
    model_.HasNormals = 1;
    EndSection();
}

template <class THook>
void TPlomLoader<THook>::ReadTrianglesSection() {
    BeginSection(CodeBadTriangles);
    TTriangle* triangles = model_.Triangles.Data;
    for (int32_t i = 0; i < model_.TriangleCount; ++i) {
        hook_.Element(CodeBadTriangles, i, reader_);
        for (int32_t& index : triangles[i].V) index = reader_.ReadInteger();
        hook_.ElementRead(reader_);
        reader_.SkipLine();
        CheckIo(TLoadItem::TriangleIndex, i);
    }
    EndSection();
}

template <class THook>
void TPlomLoader<THook>::ReadStripsSection() {
    BeginSection(CodeBadStrips);
    for (int32_t i = 0; i < model_.StripCount; ++i) ReadStrip(model_.Strips[i], i);
    EndSection();
}

template <class THook>
void TPlomLoader<THook>::ReadStrip(TStrip& strip, int32_t i) {
    hook_.Element(CodeBadStrips, i, reader_);
    std::string_view tag = Field(plomrule::TagWidth);
    if (Equals(tag, plomword::ColourTag)) {
        hook_.StripPart(StripColourPart, reader_);
        for (float& component : strip.Color) component = static_cast<float>(reader_.ReadReal());
        reader_.SkipLine();
        CheckIo(TLoadItem::Colour, i);
        tag = Field(plomrule::TagWidth);
    } else {
        DrawStripColour(strip.Color);
    }
    // The reader stands right behind the tag, which began its line.
    Require(Equals(tag, plomword::LengthTag), TLoadFailureKind::LenTag, -1, TFoundShape::Field, 4, 0, i);
    hook_.StripPart(StripLengthPart, reader_);
    strip.Len = reader_.ReadInteger();
    reader_.SkipLine();
    CheckIo(TLoadItem::StripLength, i);
    Size(strip.Indices, strip.Len, TLoadItem::StripLength, i);
    int32_t* indices = strip.Indices.Data;
    for (int32_t k = 0; k < strip.Len; ++k) {
        hook_.StripPart(k, reader_);
        indices[k] = reader_.ReadInteger();
        reader_.SkipLine();
        CheckIo(TLoadItem::StripIndex, i, k);
    }
}

// One load with a hook: the module's entries below take TNoElementHook.
template <class THook>
int32_t ReadTriStripSourceWith(TByteSource& source, TTriStrips& model, int32_t blockSize, TLoadReport* report,
                               THook hook) {
    try {
        TPlomLoader<THook> loader(model, blockSize, report, hook);
        return loader.Load(source);
    } catch (...) {
        return CodeUnknownError;
    }
}

}  // namespace
