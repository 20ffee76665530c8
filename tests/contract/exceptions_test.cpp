// Raising, catching and copying every kind of the failure family calls no
// operator new: in the module operator new draws from the shared allocator,
// so a failure met with that allocator empty must not need a block itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "contract/Exceptions.h"

namespace {

long newCalls = 0;

}  // namespace

// Counts every request of the program; this test program's own replacement.
void* operator new(std::size_t size) {
    ++newCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Raises e, catches it as Exception and as its own kind, and copies it; the
// number of operator new calls in between, and the texts seen.
template <class E>
long NewCallsToRaise(const E& e, std::string& message, std::string& copiedMessage) {
    const char* seen = nullptr;
    const char* copied = nullptr;
    const long before = newCalls;
    try {
        throw e;
    } catch (const Exception& caught) {
        seen = caught.Message();
        try {
            throw;  // on, as the loader's inner handler does after its close
        } catch (const E& own) {
            const E copy = own;
            copied = copy.Message();
            const long calls = newCalls - before;
            message = seen;
            copiedMessage = copied;
            return calls;
        }
    }
    return -1;
}

TEST(Exceptions, RaisingAndCopyingTakeNoBlock) {
    std::string message, copied;
    EXPECT_EQ(NewCallsToRaise(ERangeError(), message, copied), 0);
    EXPECT_EQ(message, "Range check error");
    EXPECT_EQ(copied, message);
    EXPECT_EQ(NewCallsToRaise(EOutOfMemory(), message, copied), 0);
    EXPECT_EQ(message, "Out of memory");
    EXPECT_EQ(NewCallsToRaise(EInvalidPointer(), message, copied), 0);
    EXPECT_EQ(message, "Invalid pointer operation");
    EXPECT_EQ(NewCallsToRaise(Exception("A constant text"), message, copied), 0);
    EXPECT_EQ(message, "A constant text");
    EXPECT_EQ(copied, message);
}

TEST(Exceptions, IoErrorFormatsItsCodeInPlace) {
    const struct {
        int32_t Code;
        const char* Text;
    } cases[] = {
        {0, "I/O error 0"},
        {2, "I/O error 2"},
        {106, "I/O error 106"},
        {-1, "I/O error -1"},
        {INT32_MAX, "I/O error 2147483647"},
        {INT32_MIN, "I/O error -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string message, copied;
        const long calls = NewCallsToRaise(EInOutError(c.Code), message, copied);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(message, c.Text);
        EXPECT_EQ(copied, c.Text) << "a copy has its own text, not a pointer into the original";
        EXPECT_EQ(EInOutError(c.Code).ErrorCode, c.Code);
    }
}

}  // namespace
