// The library is bound the way its callers bind it: loaded at run time and
// its functions looked up by name.

#include "native/zelto32.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// The environment's folder wins only when the library is really there; a wrong or stale setting
// falls back to the path fixed at build time without a message.
std::string libraryPath() {
    if (const char* binDir = std::getenv("OSTREL_BIN_DIR")) {
        const auto candidate = std::filesystem::path(binDir) / ZELTO32_FILE_NAME;
        if (std::filesystem::exists(candidate)) return candidate.string();
    }
    return ZELTO32_FILE_PATH;
}

// unique_ptr calls this only for a handle that is not null, so a failed dlopen never reaches
// dlclose.
struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};

// Loads the library and keeps its functions as pointers typed from the header. The pointers are
// valid only while handle_ is open, so they must not outlive this object.
class Zelto32 {
public:
    // RTLD_NOW resolves the library's own references at once, so a missing one shows here as a
    // null handle rather than in the middle of a test. RTLD_LOCAL keeps its names out of the
    // lookups of libraries loaded later.
    Zelto32() : path_(libraryPath()), handle_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) return;
        bind(entryPoint, "DllEntryPoint");
        bind(decode, "URLEnc_Decode");
        bind(encode, "URLEnc_Encode");
        bind(encodeEx, "URLEnc_EncodeEx");
        bind(round, "Round");
        bind(round2, "Round2");
        bind(round3, "Round3");
    }

    // False when the library did not open or when even one name was not found in it.
    bool loaded() const {
        return handle_ && entryPoint && decode && encode && encodeEx && round && round2 && round3;
    }
    const std::string& path() const { return path_; }

    // decltype only reads the declaration, so the test needs no link to the library, and a changed
    // signature in the header reaches these pointers by itself.
    decltype(&DllEntryPoint) entryPoint = nullptr;
    decltype(&URLEnc_Decode) decode = nullptr;
    decltype(&URLEnc_Encode) encode = nullptr;
    decltype(&URLEnc_EncodeEx) encodeEx = nullptr;
    decltype(&Round) round = nullptr;
    decltype(&Round2) round2 = nullptr;
    decltype(&Round3) round3 = nullptr;

private:
    template <typename Fn>
    void bind(Fn& fn, const char* name) {
        // dlsym gives null for an unknown name; the pointer then stays null and loaded() reports
        // it.
        fn = reinterpret_cast<Fn>(dlsym(handle_.get(), name));
    }

    // Must stay declared before handle_: members are initialised in this order, and dlopen reads
    // the path.
    std::string path_;
    std::unique_ptr<void, LibraryCloser> handle_;
};

const Zelto32& lib() {
    // Opened on first use, shared by all tests and closed when the process ends.
    static const Zelto32 library;
    return library;
}

class Zelto32Test : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test's body from running, so no test calls through a null
    // pointer.
    void SetUp() override { ASSERT_TRUE(lib().loaded()) << lib().path() << ": " << dlerror(); }
};

// Fills the output buffers before a call. A byte that still has this value just behind the
// expected output shows that nothing was written there.
constexpr char kUntouched = '\x55';
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Makes unprintable bytes and NULs readable in failure messages. The loop variable is unsigned
// because a negative char would be widened: 0xE9 would print as FFFFFFE9 and be cut off by the
// small buffer.
std::string hex(const std::string& bytes) {
    std::string out;
    char digits[4];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        out += digits;
    }
    return out;
}

// ---------------------------------------------------------------- exports

std::set<std::string> definedDynamicSymbols(const std::string& path) {
    // Error output joins the listing on purpose: words of an nm failure end up among the names and
    // make the comparison fail instead of passing unseen.
    const std::string command = "nm -D --defined-only '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    if (!pipe) return names;
    std::array<char, 512> line;
    while (std::fgets(line.data(), line.size(), pipe.get())) {
        std::istringstream fields(line.data());
        std::string address, type, name;
        // A defined symbol's line has an address, a type letter and a name; lines with fewer words
        // are skipped.
        if (fields >> address >> type >> name) names.insert(name);
    }
    return names;
}

TEST_F(Zelto32Test, ExportsExactlyTheSevenFunctions) {
    const std::set<std::string> expected = {"DllEntryPoint",   "URLEnc_Decode", "URLEnc_Encode",
                                            "URLEnc_EncodeEx", "Round",         "Round2",
                                            "Round3"};
    // Compares whole sets, so an extra export fails the test just as a missing one does.
    EXPECT_EQ(definedDynamicSymbols(lib().path()), expected);
}

TEST_F(Zelto32Test, EntryPointReturnsOne) { EXPECT_EQ(lib().entryPoint(0, 0, 0), 1); }

// ---------------------------------------------------------------- encoding

struct EncodeCase {
    std::string source;  // the bytes in memory, a NUL follows
    // Given separately from the source's size, because some cases pass a shorter or a negative
    // length.
    int32_t srcLen;
    int32_t flags;
    std::string written;  // every byte written to dst, a final NUL included
    // Depends on how the last byte went out. Copied, it takes the byte behind it along and that
    // one counts: "a b&c" gives 7 characters and a NUL, so 8. Escaped, the NUL is written but not
    // counted: "ab " gives "ab%20", so 5, with 6 bytes written.
    int32_t result;
};

// clang-format off
const EncodeCase kEncodeCases[] = {
    {"a b&c", 5, 3, std::string("a%20b&c\0", 8), 8},
    {"ab ", 3, 2, std::string("ab%20\0", 6), 5},
    {"caf\xE9", 4, 1, std::string("caf%E9\0", 7), 6},
    {"", 0, 3, std::string("\0", 1), 1},
    {"", 0, 0, std::string("\0", 1), 1},
    {"a b%", 4, 0, std::string("a b%\0", 5), 5},
    {"%\"", 2, 2, std::string("%25%22\0", 7), 6},
    {" <>#%{}|\\^~[]`", 14, 2,
     std::string("%20%3C%3E%23%25%7B%7D%7C%5C%5E%7E%5B%5D%60\0", 43), 42},
    {"~", 1, 1, std::string("~\0", 2), 2},
    {"~", 1, 2, std::string("%7E\0", 4), 3},
    {";/?:@=&", 7, 4, std::string("%3B%2F%3F%3A%40%3D%26\0", 22), 21},
    {"a/b", 3, 4, std::string("a%2Fb\0", 6), 6},
    {"a/b", 3, 3, std::string("a/b\0", 4), 4},
    {"\x7F\x1F", 2, 1, std::string("%7F%1F\0", 7), 6},
    {" \x80", 2, 1, std::string(" %80\0", 5), 4},
    {"x\x01; ", 4, 7, std::string("x%01%3B%20\0", 11), 10},
    {std::string("a\0b", 3), 3, 1, std::string("a%00b\0", 6), 6},
    {"Az09-_.!*'()", 12, 7, std::string("Az09-_.!*'()\0", 13), 13},
    // srcLen short of the text: the byte at srcLen follows a copied last byte
    {"abcd", 3, 3, "abcd", 4},
    // ...but not an escaped one, which gets a NUL instead
    {"ab d", 3, 2, std::string("ab%20\0", 6), 5},
    // a negative length counts as 0 instead of reading in front of the text
    {"xyz", -1, 3, "x", 1},
};
// clang-format on

void expectEncoded(const EncodeCase& c, const std::string& dstBytes, int32_t result) {
    SCOPED_TRACE("source " + hex(c.source) + "flags " + std::to_string(c.flags));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(hex(dstBytes.substr(0, c.written.size())), hex(c.written));
    // Needs dst to be longer than the expected output, which the callers see to with their spare
    // bytes.
    EXPECT_EQ(dstBytes[c.written.size()], kUntouched) << "wrote past its output";
}

TEST_F(Zelto32Test, EncodeExEscapesWhatTheFlagsNameAndEndsByTheLastByte) {
    for (const auto& c : kEncodeCases) {
        // Copies by size and not up to the first NUL, so the case with a NUL inside keeps its
        // tail. The extra byte is the closing NUL.
        const std::vector<char> src(c.source.c_str(), c.source.c_str() + c.source.size() + 1);
        // Three bytes for each source byte and a NUL are the most that can be written; the rest
        // stays as a guard.
        std::string dst(3 * c.source.size() + 8, kUntouched);
        const int32_t result = lib().encodeEx(src.data(), c.flags, dst.data(), c.srcLen);
        expectEncoded(c, dst, result);
    }
}

TEST_F(Zelto32Test, EncodeIsEncodeExWithFlagsThree) {
    for (const auto& c : kEncodeCases) {
        // Reuses the rows with flags 3 and their expected results, since this function takes no
        // flags of its own.
        if (c.flags != 3) continue;
        const std::vector<char> src(c.source.c_str(), c.source.c_str() + c.source.size() + 1);
        std::string dst(3 * c.source.size() + 8, kUntouched);
        const int32_t result = lib().encode(src.data(), dst.data(), c.srcLen);
        expectEncoded(c, dst, result);
    }
}

// Works out the expected escapes from its own character lists, for all 8 flag values and all 256
// bytes. A zero byte is expected to be escaped only under flag 1.
TEST_F(Zelto32Test, EncodeEscapesEveryByteByTheUnionOfItsFlags) {
    const std::string unsafe = " <>#%{}|\\^~[]`\"";
    const std::string reserved = ";/?:@=&";
    for (int32_t flags = 0; flags < 8; ++flags) {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const bool expected =
                ((flags & 1) && (b <= 0x1F || b >= 0x7F)) ||
                ((flags & 2) && b != 0 && unsafe.find(byte) != std::string::npos) ||
                ((flags & 4) && b != 0 && reserved.find(byte) != std::string::npos);
            const char src[2] = {byte, '\0'};
            std::array<char, 8> dst;
            dst.fill(kUntouched);
            const int32_t result = lib().encodeEx(src, flags, dst.data(), 1);
            SCOPED_TRACE("byte " + std::to_string(b) + " flags " + std::to_string(flags));
            // One source byte is also the last one, so both endings show: a space under flags 2
            // gives "%20" and 3, under flags 1 the space with its NUL and 2.
            if (expected) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", b);
                EXPECT_EQ(result, 3);
                EXPECT_EQ(std::string(dst.data(), 4), std::string("%") + digits + '\0');
            } else {
                EXPECT_EQ(result, 2);
                EXPECT_EQ(std::string(dst.data(), 2), std::string(src, 2));
            }
        }
    }
}

// ---------------------------------------------------------------- decoding

struct DecodeCase {
    // Bytes behind the NUL are bait: in "%", NUL, "41" a decoder that read on would take them for
    // digits, while the expected result is a single zero byte.
    std::string memory;  // the source text, its NUL and whatever lies behind it
    // A missing or invalid digit counts as 0: "%4" at the end gives 0x40 and "%G1" gives 0x01. A
    // doubled percent sign stands for one.
    std::string decoded;
};

// clang-format off
const DecodeCase kDecodeCases[] = {
    {std::string("a%20b%%c%41\0", 12), "a b%cA"},
    {std::string("\0", 1), ""},
    {std::string("%%\0", 3), "%"},
    {std::string("%4\0", 3), "\x40"},
    {std::string("%G1\0", 4), "\x01"},
    {std::string("%4a%4A%e9\0", 10), "JJ\xE9"},
    {std::string("%zz%\0", 5), std::string("\0\0", 2)},
    {std::string("+x%2\0", 5), "+x\x20"},
    {std::string("ab%%%41%\0", 9), std::string("ab%A\0", 5)},
    // a "%" at the very end: the digits behind the NUL are not read
    {std::string("%\0", 2), std::string("\0", 1)},
    {std::string("ab%\0", 4), std::string("ab\0", 3)},
    {std::string("%\0" "41", 4), std::string("\0", 1)},
    {std::string("%4\0" "1", 4), "\x40"},
    {std::string("x%\0" "%", 4), std::string("x\0", 2)},
};
// clang-format on

TEST_F(Zelto32Test, DecodeWritesOneByteForEachEscapeAndNoNul) {
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE("source " + hex(c.memory));
        // Exactly as large as the case, so a sanitizer build sees any over-read.
        const std::vector<char> src(c.memory.begin(), c.memory.end());
        std::string dst(c.memory.size() + 4, kUntouched);
        const int32_t count = lib().decode(src.data(), dst.data());
        ASSERT_EQ(count, static_cast<int32_t>(c.decoded.size()));
        EXPECT_EQ(hex(dst.substr(0, c.decoded.size())), hex(c.decoded));
        EXPECT_EQ(dst[c.decoded.size()], kUntouched) << "wrote past its count";
    }
}

TEST_F(Zelto32Test, DecodeUndoesEncodeUnderAllFlags) {
    std::string all;
    // Starts at 1 because a zero byte would end the source early for a decoder that stops at the
    // NUL.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::string encoded(3 * all.size() + 1, kUntouched);
    const int32_t length =
        lib().encodeEx(all.c_str(), 7, encoded.data(), static_cast<int32_t>(all.size()));
    // The last byte, 0xFF, is escaped, so a NUL ends the text.
    ASSERT_GT(length, static_cast<int32_t>(all.size()));
    ASSERT_EQ(encoded[static_cast<std::size_t>(length)], '\0');
    // Exactly as long as the 255 source bytes, with no room for a NUL, since decoding writes none.
    std::string decoded(all.size(), kUntouched);
    ASSERT_EQ(lib().decode(encoded.c_str(), decoded.data()), static_cast<int32_t>(all.size()));
    EXPECT_EQ(decoded, all);
}

// ---------------------------------------------------------------- rounding

struct RoundCase {
    double x;
    double step;
    double expected;
};

// NaN never equals itself and needs its own branch. Other values must match exactly, without a
// tolerance, but -0.0 passes for 0, as with Round2(-0.4, 1).
void expectSame(double actual, double expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(actual, expected);
    }
}

// clang-format off
const RoundCase kRoundCases[] = {
    {12, 5, 10},
    {12.5, 5, 15},
    {-12.5, 5, -10},
    {12, -5, 10},
    {12.5, -5, 10},
    {-7.5, 5, -5},
    {7, 2.5, 5},
    {2.5, 1, 3},
    {-2.5, 1, -2},
    {1.234, 0.01, 1.23},
    {1.3, -0.5, 1.5},
    {1.25, -0.5, 1},
    {1.25, 0.5, 1.5},
    {0.125, 0.25, 0.25},
    {-0.125, 0.25, 0},
    {12, 0, 0},
    {kNaN, 0, 0},
    // worked out in extended precision: just below a half stays below
    {0.0049999999999999992, 0.01, 0},
    {1.4999999999999998, 3, 0},
    // and the product is rounded once, giving the Double nearest 68.35
    {68.3455, 0.01, 68.35},
    // whole-number steps beyond 32 bits
    {4.6e9, 3e9, 6e9},
    // arguments without a whole multiple: NaN, or x unchanged
    {kNaN, 1, kNaN},
    {1, kNaN, kNaN},
    {kInf, 5, kInf},
    {-kInf, 0.5, -kInf},
    {5, kInf, 5},
    {5, -kInf, 5},
    {5, 1e300, 5},
    {1.5, 1e-300, 1.5},
    {1e300, 1e-10, 1e300},
};
// clang-format on

TEST_F(Zelto32Test, RoundGoesToTheNearestMultipleWithHalvesUp) {
    // Halves go up in the quotient, not in the result: -12.5 by 5 is -2.5, plus 0.5 gives -2, so
    // -10. A step of 1 or more is made whole for the division but multiplies as given: for 7 and
    // 2.5 the divisor is 3, 7 / 3 + 0.5 has the floor 2, and 2 * 2.5 is 5.
    for (const auto& c : kRoundCases) {
        SCOPED_TRACE(testing::Message() << "Round(" << c.x << ", " << c.step << ")");
        expectSame(lib().round(c.x, c.step), c.expected);
    }
}

TEST_F(Zelto32Test, Round3StoresRoundInTheGivenDoubleOnly) {
    for (const auto& c : kRoundCases) {
        SCOPED_TRACE(testing::Message() << "Round3(" << c.x << ", " << c.step << ")");
        // The slots on both sides of the target would show a write wider than one Double.
        std::array<double, 3> slots = {-1.0, -1.0, -1.0};
        lib().round3(c.x, c.step, &slots[1]);
        expectSame(slots[1], c.expected);
        EXPECT_EQ(slots[0], -1.0);
        EXPECT_EQ(slots[2], -1.0);
    }
}

// clang-format off
const RoundCase kRound2Cases[] = {
    {2.5, 1, 3},
    {2.4999996, 1, 3},
    {2.49999949, 1, 3},
    {2.4999949, 1, 2},
    {2.4, 1, 2},
    {-2.7, 1, -3},
    {-2.5, 1, -3},
    {-2.2, 1, -2},
    {-0.7, 1, -1},
    {-0.4, 1, 0},
    {1.25, 0.1, 1.3},
    {12, -5, 10},
    {13, -5, 15},
    {7, 0, 7},
    {7, -0.0, 7},
    {kNaN, 0, kNaN},
    // magnitudes whose text needs far more than 40 bytes
    {1e35, 1, 1e35},
    {-1e300, 1, -1e300},
    {1.7976931348623157e308, 1, 1.7976931348623157e308},
    // quotients that are not finite numbers
    {kNaN, 1, kNaN},
    {1, kNaN, kNaN},
    {kInf, 2, kInf},
    {-kInf, 2, -kInf},
    {1e300, 1e-300, 1e300},
    {5, kInf, kNaN},
};
// clang-format on

TEST_F(Zelto32Test, Round2RoundsTheSixDecimalTextOfTheQuotient) {
    // The decision falls on the printed digits: 2.4999996 prints as 2.500000 and goes up,
    // 2.49999949 as 2.499999 and goes up too because a 4 followed only by nines counts as a half,
    // but 2.4999949 as 2.499995 and goes down. Halves go away from zero here, so -2.5 gives -3
    // where Round gives -2.
    for (const auto& c : kRound2Cases) {
        SCOPED_TRACE(testing::Message() << "Round2(" << c.x << ", " << c.step << ")");
        expectSame(lib().round2(c.x, c.step), c.expected);
    }
}

TEST_F(Zelto32Test, Round2IgnoresTheUsersDecimalComma) {
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "et_EE.UTF-8", "fr_FR.UTF-8",
                                  "ru_RU.UTF-8"};
    // A null name only asks for the current locale. The answer is copied because later setlocale
    // calls may overwrite the string it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        // A locale that is not installed gives null and changes nothing; the first one that works
        // stays set for the calls below.
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
    const double halfUp = lib().round2(1.25, 0.1);
    const double belowHalf = lib().round2(2.4999949, 1);
    // The locale belongs to the whole process, so it is put back before the checks, and the tests
    // that follow do not run with a decimal comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(halfUp, 1.3) << chosen;
    EXPECT_EQ(belowHalf, 2) << chosen;
}

}  // namespace
}  // namespace ostrel
