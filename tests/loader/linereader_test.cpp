// The reading rules, run over the same fixtures at several block sizes: the
// size of the block buffer must never change what is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "loader/ColourDraws.h"
#include "loader/LineReader.h"
#include "loader/MemorySource.h"
#include "loader/RealConversion.h"
#include "platform/FileIoProbe.h"
#include "platform/SharedMemProbe.h"
#include "tests/support/PlainRealConversion.h"
#include "tests/support/CaseName.h"
#include "tests/support/parser_fixture.h"
#include "tests/support/FaultSource.h"

namespace {

using plomtest::FixtureFile;

// Puts a text reader through scripted reads, number tokens, failing sources and failed
// allocations, and compares what it gives with fixed answers. Most tests write their bytes to a
// fixture file or wrap them in a memory source, open a TLineReader on it and read on. The reader
// keeps a failure as a pending code that PendingCode shows without clearing and CheckIo raises and
// clears, so tests that look at codes token by token call CheckIo between reads. RunScript turns a
// list of reads into one comparable string. The probes and RandSeed are global state, so a test
// that sets one puts it back before it ends.
const int32_t BlockSizes[] = {1, 2, 3, 128, 65536};

// Renders bytes so that CR, LF, 26 and other control bytes are visible.
std::string Show(std::string_view s) {
    std::string out;
    // The loop variable is unsigned so that bytes 128 to 255 compare as 127 or more and print as
    // two hex digits; as negative chars they would be sign-extended in the printf call.
    for (unsigned char c : s) {
        if (c == 13) out += "<CR>";
        else if (c == 10) out += "<LF>";
        else if (c < 32 || c >= 127) {
            // Four characters and the closing zero, as in <1A>, fit with room to spare.
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out;
}

// Runs a script of reads and returns what they gave, one word per read:
//   L ReadLine -> L"text"   F<n> ReadField(n) -> F"text"   S SkipLine -> S
//   I ReadInteger -> I<value>   R ReadReal -> R<value>   A AtEnd -> A0/A1
//   P pending code -> P<code>   C CheckIo -> C0 or C<code raised>   X Close -> X
std::string RunScript(TLineReader& reader, const std::string& script) {
    std::istringstream ops(script);
    std::string op, out;
    // Bounds the n of F<n>: a script must not ask for more than 64 bytes.
    char field[64];
    while (ops >> op) {
        if (!out.empty()) out += ' ';
        switch (op[0]) {
        case 'L': {
            AnsiString line;
            reader.ReadLine(line);
            // The view is built from data and size, so a zero byte inside the line is shown
            // instead of ending it.
            out += "L\"" + Show(std::string_view(line.data(), line.size())) + "\"";
            break;
        }
        case 'F': out += "F\"" + Show(reader.ReadField(field, std::stoi(op.substr(1)))) + "\""; break;
        case 'S': reader.SkipLine(); out += "S"; break;
        case 'I': out += "I" + std::to_string(reader.ReadInteger()); break;
        case 'R': {
            char text[64];
            // 17 significant digits also show the sign of a zero: -0 prints as "-0", which is how
            // a script's answer R-0 differs from R0.
            std::snprintf(text, sizeof text, "%.17Lg", reader.ReadReal());
            out += std::string("R") + text;
            break;
        }
        case 'A': out += reader.AtEnd() ? "A1" : "A0"; break;
        // Looking does not clear: in "I P I C C" the 106 seen by P is still there for the first C.
        case 'P': out += "P" + std::to_string(reader.PendingCode()); break;
        case 'C':
            // CheckIo raises the pending code once and forgets it, so a second C straight after
            // gives C0.
            try {
                reader.CheckIo();
                out += "C0";
            } catch (const EInOutError& e) {
                out += "C" + std::to_string(e.ErrorCode);
            }
            break;
        case 'X': reader.Close(); out += "X"; break;
        default: ADD_FAILURE() << "unknown op " << op;
        }
    }
    return out;
}

// The bytes are a std::string because some fixtures hold zero bytes, which need an explicit
// length. The description becomes part of the test name, so descriptions must stay distinct once
// reduced to letters and digits.
struct ReadCase {
    const char* what;
    std::string bytes;
    const char* script;
    const char* expected;
};

// Kept as a string of its own because a hex escape in a literal swallows the hex digits after it:
// written in one literal, byte 26 followed by "cd" would be read as a single escape. It must be
// defined before ReadCases, whose initialisation uses it.
const std::string Z(1, '\x1a');  // byte 26

const ReadCase ReadCases[] = {
    {"CR LF and CR alone end lines alike", "ab\r\ncd\ref", "L S L S L S A", "L\"ab\" S L\"cd\" S L\"ef\" S A1"},
    {"CR CR LF: the first CR alone, then an empty line", "a\r\r\nb", "L S L S L A", "L\"a\" S L\"\" S L\"b\" A1"},
    {"LF alone is an ordinary byte of the line", "a\nb\n", "L S A", "L\"a<LF>b<LF>\" S A1"},
    {"byte 26 mid line ends the text for good", "ab" + Z + "cd\r\nef", "L S A L F10 I R S C A",
     "L\"ab\" S A1 L\"\" F\"\" I0 R0 S C0 A1"},
    {"empty file", "", "A L F10 I R S A C", "A1 L\"\" F\"\" I0 R0 S A1 C0"},
    {"field stops before the CR and stays empty there", "abc\r\nd", "F10 F10 S F10", "F\"abc\" F\"\" S F\"d\""},
    {"field takes blanks, TAB, LF and 0 as they come", std::string(" \t\n\0x", 5), "F2 F2 F2",
     "F\" <09>\" F\"<LF><00>\" F\"x\""},
    {"byte 26 four bytes into a line", "ab\r\ncdef" + Z + "gh", "L S F10 F10 A", "L\"ab\" S F\"cdef\" F\"\" A1"},
    {"trailing blanks belong to the line", "ab  \r\n", "F2 A L S A", "F\"ab\" A0 L\"  \" S A1"},
    {"CR LF CR LF at the end", "x\r\n\r\n", "L S A L S A", "L\"x\" S A0 L\"\" S A1"},
    {"a number skips line ends, the CR after a token stays", "12\r\n  -7", "I L I A", "I12 L\"\" I-7 A1"},
    {"byte 127 is no blank", std::string("\x7f", 1) + "\t 7", "I I C", "I0 I7 C106"},
    {"control bytes before a number are skipped", std::string("\x01\x00\x1f\x0b", 4) + "7", "I", "I7"},
    {"byte 26 ends a token and the text", "12" + Z + "3", "I I A C", "I12 I0 A1 C0"},
    {"byte 26 after a CR is not consumed by SkipLine", "a\r" + Z + "\nb", "L S A L", "L\"a\" S A1 L\"\""},
    {"a full integer token leaves the next byte to the next token",
     "00000000000000000000000000000042" "7", "I I C", "I42 I7 C0"},
    {"33 digits: 32 are out of range, the 33rd is the next token",
     "123456789012345678901234567890123", "I P I C C", "I0 P106 I3 C106 C0"},
    {"70 digits: 64 form one real, 6 the next", std::string(70, '1'), "R R C",
     "R1.1111111111111111e+63 R111111 C0"},
    {"reads go on after an invalid number", "1x 5\r\n9", "I I S I C C", "I0 I5 S I9 C106 C0"},
    {"the later failure replaces the earlier", "a\r\n", "I X X C C", "I0 X X C103 C0"},
    {"a closed reader records 104 and reads as the end", "12", "X L P C A P F5 I R S P C",
     "X L\"\" P104 C104 A1 P104 F\"\" I0 R0 S P104 C104"},
    {"reals through the reader", "1.5\r\n-0 +1.5E+2\t25e-1 .", "R R R R R C", "R1.5 R-0 R150 R2.5 R0 C0"},
    {"bytes 128..255 are ordinary line bytes", "\x80\xff\r\n", "L", "L\"<80><FF>\""},
};

// Each fixture from a file and from memory, at every block size.
enum class Source { File, Memory };
using ReadParam = std::tuple<size_t, int32_t, Source>;
// The parameter holds an index into ReadCases, then the block size, then the source; the test and
// the name generator both pick them by position.
class ReaderCase : public testing::TestWithParam<ReadParam> {};

TEST_P(ReaderCase, ReadsAsScripted) {
    const ReadCase& c = ReadCases[std::get<0>(GetParam())];
    FixtureFile file(c.bytes);  // outlives the reader, which may hold it open
    // Like the file, this is declared before the reader so that it is destroyed after it: a reader
    // that still has a source open closes it at its own end.
    TMemorySource memory(c.bytes.data(), c.bytes.size());
    TLineReader reader(std::get<1>(GetParam()));
    if (std::get<2>(GetParam()) == Source::Memory) reader.Open(memory);
    else reader.Open(file.Path());
    // Stops here if the open failed, since each later mismatch would only be a consequence of it.
    ASSERT_EQ(reader.PendingCode(), 0);
    EXPECT_EQ(RunScript(reader, c.script), c.expected);
}

// Each fixture runs ten times, at five block sizes from two sources.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReaderCase,
                         testing::Combine(testing::Range<size_t>(0, std::size(ReadCases)),
                                          testing::ValuesIn(BlockSizes),
                                          testing::Values(Source::File, Source::Memory)),
                         [](const testing::TestParamInfo<ReadParam>& info) {
                             // gtest takes only letters, digits and underscores in these names and
                             // wants them unique; "empty file" at 128 bytes from memory becomes
                             // EmptyFile_Block128_Memory.
                             return plomtest::CaseName(ReadCases[std::get<0>(info.param)].what) + "_Block" +
                                    std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) == Source::File ? "_File" : "_Memory");
                         });

// Takes only the block size, since its tests build their own bytes and sources. One instantiation
// further down serves all of them.
class ReaderAtBlockSize : public testing::TestWithParam<int32_t> {};

// Reads that fail: the token or line ends as at the end of the text, the
// code waits for CheckIo, and the reads after a transient failure go on
// with the bytes the failed read left unread.
TEST_P(ReaderAtBlockSize, FailingReadsOfTheSource) {
    const std::string bytes = "12 34\r\n56";
    const struct {
        const char* what;
        // Number of the first read to fail, counted from 1; 0 stands for the last read, whose
        // number is known only after the counting run.
        int32_t from;
        bool persistent;
        const char* expected;
    } cases[] = {
        // Nothing was read: the first number meets the end, the rest follow.
        {"the first read", 1, false, "I0 I12 I34 C77 C0 A0"},
        {"every read from the first on", 1, true, "I0 I0 I0 C77 C0 A1"},
        // The read that would have found the end: the last number ends there.
        {"the last read", 0, false, "I12 I34 I56 C77 C0 A1"},
    };
    // How many reads the text takes depends on the block size: the nine bytes need at least nine
    // reads at block size 1, and far fewer in large blocks. A run without faults therefore counts
    // them first, through to the read that finds the end.
    int32_t reads = 0;
    {
        TMemorySource memory(bytes.data(), bytes.size());
        TFaultSource counting(memory);
        TLineReader reader(GetParam());
        reader.Open(counting);
        RunScript(reader, "I I I A");
        reads = counting.Reads();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemorySource memory(bytes.data(), bytes.size());
        TFaultSource faulty(memory);
        // 77 is just a recognisable code: the answers expect CheckIo to raise the source's own
        // code unchanged.
        faulty.FailReadsFrom(c.from > 0 ? c.from : reads, 77, c.persistent);
        TLineReader reader(GetParam());
        reader.Open(faulty);
        EXPECT_EQ(RunScript(reader, "I I I C C A"), c.expected);
        // Makes sure that the fault was really met, so that a case cannot pass on a run without
        // one.
        EXPECT_GE(faulty.InjectedFaults(), 1);
    }
}

// The source is closed once: by Close (its failure pending like any other),
// by a second Open (recording nothing) or by the reader's end.
TEST(ReaderSource, ClosedOnceWhicheverWayTheReadingEnds) {
    const std::string bytes = "7";
    // Both sources live outside the inner block so that their close counts can still be asked once
    // the reader is gone.
    TMemorySource first(bytes.data(), bytes.size()), second(bytes.data(), bytes.size());
    TFaultSource failing(first);
    failing.FailClose(9);
    {
        TLineReader reader;
        reader.Open(failing);
        // The failing Close leaves 9 pending and C raises it. The reader counts as closed all the
        // same: the next X records 103 and does not close the source again, which the count of 1
        // confirms.
        EXPECT_EQ(RunScript(reader, "I X P C X C"), "I7 X P9 C9 X C103");
        EXPECT_EQ(failing.Closes(), 1);

        // This source is declared after the reader and so destroyed before it; the reader must
        // have let go of it by then, which opening the second source does.
        TMemorySource third(bytes.data(), bytes.size());
        reader.Open(third);
        reader.Open(second);
        EXPECT_EQ(third.Closes(), 1);
        EXPECT_EQ(reader.PendingCode(), 0) << "a second Open records nothing";
        EXPECT_EQ(RunScript(reader, "I"), "I7");
    }
    EXPECT_EQ(second.Closes(), 1) << "closed by the reader's end";
    EXPECT_EQ(failing.Closes(), 1);
}

TEST(ReaderOpen, SecondOpenClosesTheFirstFile) {
    FixtureFile a("1"), b("2");
    TLineReader reader;
    reader.Open(a.Path());
    reader.Open(b.Path());
    // The count is compared with a plain 1, not with a value taken beforehand, so the test relies
    // on no other file being open through the probe when it starts.
    EXPECT_EQ(FileIoProbe::OpenFiles(), 1);
    EXPECT_EQ(reader.PendingCode(), 0);
    EXPECT_EQ(reader.ReadInteger(), 2);
    reader.Close();
    EXPECT_EQ(FileIoProbe::OpenFiles(), 0);
}

TEST_P(ReaderAtBlockSize, PositionCountsTheBytesConsumed) {
    const std::string bytes = "ab\r\ncd 12\r\n";
    TMemorySource memory(bytes.data(), bytes.size());
    TLineReader reader(GetParam());
    reader.Open(memory);
    EXPECT_EQ(reader.Position(), 0);
    RunScript(reader, "L S");
    EXPECT_EQ(reader.Position(), 4);
    RunScript(reader, "F2 I");
    EXPECT_EQ(reader.Position(), 9);  // the CR after the number stays unread
    RunScript(reader, "S A");
    EXPECT_EQ(reader.Position(), 11);
}

// The integer and real tokens of the format, each on a line of its own.
struct IntegerToken {
    const char* token;
    bool valid;
    // Compared only when valid is true; the 0 in the invalid rows is a filler.
    int32_t value;
};
// Hexadecimal tokens start with $, x or 0x in either case, take no sign, and are read as a 32-bit
// pattern, so $FFFFFFFF is -1. Their limit is the value, not the digit count: $000000001 has nine
// digits and is 1, while $100000000 needs 33 bits and is refused. Only a single zero may stand
// before the x, so 00x1 is invalid.
const IntegerToken IntegerTokens[] = {
    {"0042", true, 42},          {"+7", true, 7},          {"-2147483648", true, INT32_MIN},
    {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-2147483649", false, 0},
    {"$1F", true, 31},           {"x1f", true, 31},        {"0X1F", true, 31},
    {"0xff", true, 255},         {"X0", true, 0},          {"$FFFFFFFF", true, -1},
    {"$80000000", true, INT32_MIN}, {"$000000001", true, 1}, {"$100000000", false, 0},
    {"-$1F", false, 0},          {"+0x1", false, 0},       {"$", false, 0},
    {"0x", false, 0},            {"x", false, 0},          {"$1G", false, 0},
    {"-", false, 0},             {"+", false, 0},          {"12a", false, 0},
    {"1.0", false, 0},           {"00x1", false, 0},       {"99999999999", false, 0},
};

TEST_P(ReaderAtBlockSize, IntegerTokens) {
    std::string bytes;
    for (const IntegerToken& t : IntegerTokens) bytes += std::string(t.token) + "\r\n";
    FixtureFile file(bytes);
    TLineReader reader(GetParam());
    reader.Open(file.Path());
    for (const IntegerToken& t : IntegerTokens) {
        const int32_t value = reader.ReadInteger();
        EXPECT_EQ(reader.PendingCode(), t.valid ? 0 : IoInvalidNumber) << t.token;
        if (t.valid) {
            EXPECT_EQ(value, t.value) << t.token;
        }
        // Clears the pending code, which would otherwise still be there at the next token and fail
        // its check. The exception itself tells nothing new here, as the code was compared above.
        try {
            reader.CheckIo();
        } catch (const EInOutError&) {
        }
    }
    EXPECT_EQ(reader.ReadInteger(), 0);  // only line ends were left
    EXPECT_TRUE(reader.AtEnd());
}

// Only Value rows are compared bit by bit. The other kinds are checked by their class and, for a
// zero or an infinity, their sign.
enum class Expect { Value, NegativeZero, Infinity, Invalid };
struct RealToken {
    const char* token;
    Expect expect;
    long double value;
};
// A mantissa without digits counts as zero, so "." and "e5" are valid and "-." is negative zero,
// but a sign alone is not a number, and an exponent mark must be followed by digits. The exponent
// decides overflow before the mantissa is looked at: 0e5120 is infinite although its mantissa is
// zero. A far negative exponent gives plain zero without a failure.
const RealToken RealTokens[] = {
    {"1.5", Expect::Value, 1.5L},     {".5", Expect::Value, 0.5L},      {"5.", Expect::Value, 5.0L},
    {".", Expect::Value, 0.0L},       {"e5", Expect::Value, 0.0L},      {"-0", Expect::NegativeZero, 0},
    {"-.", Expect::NegativeZero, 0},  {"+1.5E+2", Expect::Value, 150.0L}, {"25e-1", Expect::Value, 2.5L},
    {"0.1", Expect::Value, 0.1L},     {"-1234.56789", Expect::Value, -1234.56789L},
    {"1e", Expect::Invalid, 0},       {"1e+", Expect::Invalid, 0},      {"+", Expect::Invalid, 0},
    {"-", Expect::Invalid, 0},        {"1,5", Expect::Invalid, 0},      {"1.2.3", Expect::Invalid, 0},
    {"0x10", Expect::Invalid, 0},     {"inf", Expect::Invalid, 0},      {"NaN", Expect::Invalid, 0},
    {"1e5e5", Expect::Invalid, 0},    {"1E-", Expect::Invalid, 0},      {"--1", Expect::Invalid, 0},
    {"0e5120", Expect::Infinity, 0},  {"-1e5120", Expect::Infinity, 0}, {"1e-5120", Expect::Value, 0.0L},
    {"1e99999999999999999999", Expect::Infinity, 0},
    {"1e-99999999999999999999", Expect::Value, 0.0L},
};

// Relies on the 80-bit extended format, which fills 10 bytes; the rest of a long double's storage
// is padding that may differ between equal values, so sizeof would not do. Unlike ==, this tells
// -0 from 0.
bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;  // sign, exponent and 64-bit significand
}

TEST_P(ReaderAtBlockSize, RealTokens) {
    std::string bytes;
    for (const RealToken& t : RealTokens) bytes += std::string(t.token) + " \r\n";
    FixtureFile file(bytes);
    TLineReader reader(GetParam());
    reader.Open(file.Path());
    for (const RealToken& t : RealTokens) {
        const long double value = reader.ReadReal();
        EXPECT_EQ(reader.PendingCode(), t.expect == Expect::Invalid ? IoInvalidNumber : 0) << t.token;
        switch (t.expect) {
        case Expect::Value: EXPECT_TRUE(SameBits(value, t.value)) << t.token << " gave " << static_cast<double>(value); break;
        case Expect::NegativeZero: EXPECT_TRUE(value == 0 && std::signbit(value)) << t.token; break;
        // The infinity must carry the sign of its token, so -1e5120 has to give minus infinity.
        case Expect::Infinity: EXPECT_TRUE(std::isinf(value) && std::signbit(value) == (t.token[0] == '-')) << t.token; break;
        case Expect::Invalid: break;
        }
        try {
            reader.CheckIo();
        } catch (const EInOutError&) {
        }
    }
}

// Numbers of every shape, more than one large block of them: whether a token
// is converted in place or collected first (at a block end, or when it is
// long), the reader gives the bits of the full conversion of the token.
TEST_P(ReaderAtBlockSize, NumbersInPlaceOrCollectedGiveTheSameBits) {
    struct Number {
        bool real;
        std::string token;
    };
    // The hand-picked tokens sit on the edges: 18446744073709551615 is the largest number 64 bits
    // hold, "0." with 62 threes is exactly the 64 characters of a full real token, and 30 zeros
    // with "42" exactly the 32 of a full integer token. None is longer, as the reader would split
    // it in two and every later number would be compared with the wrong token.
    std::vector<Number> numbers = {
        {true, "0.123456789"}, {true, "-0.998000026"}, {true, "1.23456789e-05"}, {true, "9999999999999999999"},
        {true, "18446744073709551615"}, {true, "123456789012345678901234567890"}, {true, "1e9999"},
        {true, "-1e10000"}, {true, "0." + std::string(62, '3')}, {true, "5."}, {true, ".5"}, {true, "."},
        {false, "123456"}, {false, "-42"}, {false, "+7"}, {false, "999999999"}, {false, "2147483647"},
        {false, "-2147483648"}, {false, "$1F"}, {false, "0x10"}, {false, std::string(30, '0') + "42"}};
    // The fixed seed gives the same tokens on each run, so a mismatch can be repeated.
    std::mt19937_64 rng(99);
    while (numbers.size() < 8000) {
        std::string t = rng() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 21);
        for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0) {
            // Ten characters stay well below the token limit, yet ten digits without a sign can
            // exceed the 32-bit range, so some of these integers are invalid and test the failure
            // path too.
            numbers.push_back({false, t.substr(0, 10)});
            continue;
        }
        // The point goes anywhere from behind the first digit to the very end: -123 can become
        // -1.23, -12.3 or -123. but never -.123.
        t.insert(t.size() - rng() % static_cast<uint64_t>(digits), ".");
        // One real in four gets an exponent from -40 to 39.
        if (rng() % 4 == 0) t += "e" + std::to_string(static_cast<int>(rng() % 80) - 40);
        numbers.push_back({true, t});
    }
    // The zero byte needs its explicit length, since a literal holding only that byte would make
    // an empty string and run two numbers together. The modulus 5 below must match the number of
    // separators.
    const std::string separators[] = {" ", "\r\n", "\t", std::string(1, '\0'), "  \r\n\r\n"};
    std::string bytes;
    for (size_t i = 0; i < numbers.size(); ++i) bytes += numbers[i].token + separators[i % 5];
    // Guarantees that even the largest block size has to fetch a second block in the middle of the
    // numbers.
    ASSERT_GT(bytes.size(), 65536u);
    FixtureFile file(bytes);
    TLineReader reader(GetParam());
    reader.Open(file.Path());
    int64_t mismatches = 0;
    for (const Number& n : numbers) {
        const int32_t length = static_cast<int32_t>(n.token.size());
        bool valid, same;
        if (n.real) {
            long double expected = 0;
            valid = ConvertRealTokenPlain(n.token.data(), length, expected);
            // The read must happen even when the token is invalid, or the reader would fall one
            // token behind the list.
            same = SameBits(reader.ReadReal(), expected);
        } else {
            int32_t expected = 0;
            valid = ConvertIntegerToken(n.token.data(), length, expected);
            same = reader.ReadInteger() == expected;
        }
        // For an invalid token only the code counts; the value returned is not judged.
        const bool right = valid ? same && reader.PendingCode() == 0 : reader.PendingCode() == IoInvalidNumber;
        // Prints just the first ten mismatches, because one lost token would make thousands; the
        // total is checked after the loop.
        if (!right && ++mismatches <= 10) ADD_FAILURE() << n.token;
        try {
            reader.CheckIo();
        } catch (const EInOutError&) {
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(reader.ReadInteger(), 0);  // only blanks were left
    EXPECT_TRUE(reader.AtEnd());
}

// No name generator is given, so gtest numbers the runs by position in BlockSizes: a name ending
// in /3 ran at 128 bytes.
INSTANTIATE_TEST_SUITE_P(BlockSizes, ReaderAtBlockSize, testing::ValuesIn(BlockSizes));

TEST(ReaderOpen, MissingFileAndEmptyNameFailAndStayClosed) {
    const std::string missing = plomtest::TempPath("no-such-file.txt");
    TLineReader a, b;
    a.Open(missing);
    b.Open("");
    EXPECT_NE(a.PendingCode(), 0);
    EXPECT_NE(b.PendingCode(), 0);
    EXPECT_EQ(b.PendingCode(), a.PendingCode());  // an empty name is a file that does not exist
    // Asked only after the two codes were compared, because AtEnd on a closed reader records 104
    // in place of the code from the open.
    EXPECT_TRUE(b.AtEnd());
    try {
        a.CheckIo();
        ADD_FAILURE() << "no failure raised";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.ErrorCode, 0);
    }
    EXPECT_TRUE(a.AtEnd());  // still closed: a read records 104
    EXPECT_EQ(a.PendingCode(), IoNotOpenForInput);
}

TEST(ReaderOpen, NameEndsAtByteZeroAndIsCutTo259Bytes) {
    const std::string dir = plomtest::TempFolder();
    const std::string prefix = dir + (dir.back() == '/' || dir.back() == '\\' ? "" : "/");
    // A file whose full name is exactly 259 bytes long.
    ASSERT_LT(prefix.size() + 20, 259u);
    // The 6 is the length of "-0.txt", which brings the whole name to 259 bytes. The check above
    // keeps this unsigned subtraction from wrapping: a prefix of at most 238 bytes leaves a stem
    // of 15 or more.
    const std::string stem(259 - prefix.size() - 6, 'n');
    const std::string full = prefix + stem + "-0.txt";
    ASSERT_EQ(full.size(), 259u);
    {
        std::ofstream out(full, std::ios::binary);
        out << "42";
    }
    // The first name is 300 bytes long and the second has a zero byte after the real name. No
    // files with these longer names are made, so reading 42 shows that the name was cut in the
    // right place.
    const std::string cases[] = {full + std::string(41, 'x'), full + std::string("\0junk", 5)};
    for (const std::string& name : cases) {
        TLineReader reader;
        reader.Open(name);
        EXPECT_EQ(reader.PendingCode(), 0);
        EXPECT_EQ(reader.ReadInteger(), 42);
        reader.Close();
        EXPECT_EQ(reader.PendingCode(), 0);
    }
    std::filesystem::remove(full);
}

TEST(ReaderFailure, UnreadableFileReportsPendingCodeAndEnds) {
    // A directory: refused at the open on some systems, at the first read on others.
    TLineReader reader;
    reader.Open(plomtest::TempFolder());
    AnsiString line;
    reader.ReadLine(line);
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(reader.AtEnd());
    // Only a nonzero code is asked for, since its value depends on where the directory was
    // refused.
    EXPECT_NE(reader.PendingCode(), 0);
}

TEST(ReaderFailure, ReadLineRaisesOutOfMemoryAtOnce) {
    FixtureFile file(std::string(1000, 'a') + "\r\n");
    TLineReader reader;
    reader.Open(file.Path());
    // Taken after the open, which allocates memory of its own, so that the comparison at the end
    // covers ReadLine alone.
    const int32_t live = SharedMemProbe::LiveBlocks();
    SharedMemProbe::FailNthAllocation(1);
    AnsiString line;
    EXPECT_THROW(reader.ReadLine(line), EOutOfMemory);
    // 0 switches the injected failure off again; the setting is global and would otherwise reach
    // beyond this test.
    SharedMemProbe::FailNthAllocation(0);
    EXPECT_EQ(reader.PendingCode(), 0);  // not an I/O failure
    EXPECT_EQ(SharedMemProbe::LiveBlocks(), live);
}

TEST(ReaderFailure, OpenWithoutMemoryRaisesAndLeaksNothing) {
    FixtureFile file("1");
    // Taken before the reader exists and compared after it is destroyed, so a block kept by the
    // failed open would show. The failure is armed only after the reader is constructed, which
    // makes the open meet it.
    const int32_t live = SharedMemProbe::LiveBlocks();
    {
        TLineReader reader;
        SharedMemProbe::FailNthAllocation(1);
        EXPECT_THROW(reader.Open(file.Path()), EOutOfMemory);
        SharedMemProbe::FailNthAllocation(0);
        // After the failed open the reader behaves like a closed one and not like one half open.
        EXPECT_TRUE(reader.AtEnd());
    }
    EXPECT_EQ(SharedMemProbe::LiveBlocks(), live);
}

TEST(TextHelpers, CompareNoCase) {
    struct Case {
        std::string a, b;
        // The exact result, not just its sign. The first differing bytes are subtracted after
        // folding to upper case: "a" against "[" gives 65 - 91 = -26, where folding to lower case
        // would give 97 - 91 = 6. If one text is the start of the other, the longer one is greater
        // by 1.
        int32_t expected;
    };
    const Case cases[] = {
        {"[info]", "[INFO]", 0},
        {"plom", "PLOM", 0},
        {"abc ", "abc", 1},                  // a trailing blank makes them differ
        {"abc", "abcd", -1},
        {"\xe4", "\xc4", 0xe4 - 0xc4},       // no folding above 127
        {"a", "[", 'A' - '['},               // folded bytes are compared
        {"", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(TextHelpers, SetTextLengthAndCopyToCharBuffer) {
    AnsiString s("pl");
    // Growing must fill the new bytes with zeros, and shrinking from "plomx" must keep the first
    // four bytes.
    SetTextLength(s, 4);
    EXPECT_EQ(s, AnsiString("pl\0\0", 4));
    s = "plomx";
    SetTextLength(s, 4);
    EXPECT_EQ(s, AnsiString("plom"));

    char buffer[8];
    // The filler shows where the copy stops: after "ab" and its zero, the fourth byte must still
    // be z, so the "cd" behind the zero was not copied. An empty text still writes the closing
    // zero.
    std::memset(buffer, 'z', sizeof buffer);
    CopyToCharBuffer(buffer, std::string_view("ab\0cd", 5));
    EXPECT_EQ(std::string(buffer, 4), std::string("ab\0z", 4));
    CopyToCharBuffer(buffer, "");
    EXPECT_EQ(buffer[0], '\0');
}

TEST(TextHelpers, NextRandomSequenceFromLoad) {
    // The seed is global, so it is put back at the end. EXPECT goes on after a mismatch, so the
    // restoring line is reached even then.
    const uint32_t saved = RandSeed;
    RandSeed = 0;  // as at load
    const long double expected[] = {1.0L / 4294967296.0L, 0.031379939522594213L, 0.8610484672244638L,
                                    0.20258096512407064L};
    // Compared as doubles because the expected literals carry about 17 digits, enough to fix a
    // double but not a long double.
    for (long double e : expected) EXPECT_EQ(static_cast<double>(NextRandom()), static_cast<double>(e));
    RandSeed = saved;
}

}  // namespace
