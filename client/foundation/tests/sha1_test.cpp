/*
 * Checks the SHA-1 code from three sides: fixed digests, incremental hashing against the one-shot
 * call, and the system's own tool. The fixed vectors anchor the one-shot hex form, so the
 * incremental test only has to show agreement with the one-shot function. The last test writes
 * each message to a file and compares with the digest the tool prints for it.
 */
#include "client/foundation/core/sha1.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

struct Vector {
    ByteString message;
    const char* digest;
};

TEST(Sha1, StandardVectors) {
    const Vector vectors[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mnopqrsmnopqrstnopqrstu",
         "A49B2446A02C645BF419F995B67091253A04A259"},
        {ByteString(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"The quick brown fox jumps over the lazy dog", "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
    };
    for (const auto& v : vectors) {
        // Cuts the trace to 40 bytes so that a failure on the million-byte message stays readable.
        SCOPED_TRACE(v.message.substr(0, 40));
        EXPECT_EQ(sha1HexUpper(v.message), v.digest);
    }
}

TEST(Sha1, IncrementalEqualsOneShotAcrossBlockEdges) {
    ByteString message;
    for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7));
    // 55 bytes is the longest message whose 0x80 byte and 8-byte length still fit in one 64-byte
    // block (55 + 1 + 8 = 64); 56 needs a second block. 119 and 120 are the same edge one block
    // later.
    for (std::size_t len : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const ByteView part = ByteView(message).substr(0, len);
        for (std::size_t split = 0; split <= len; split += 13) {
            Sha1 h;
            h.update(part.substr(0, split));
            h.update(part.substr(split));
            EXPECT_EQ(h.finish(), sha1(part)) << "len " << len << " split " << split;
        }
    }
}

// Cross-check against the system's sha1sum for lengths around the padding
// edges and for bytes that are not text.
TEST(Sha1, AgreesWithSha1sum) {
    if (std::system("command -v sha1sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sha1sum";
    test::TempFolder dir;
    for (std::size_t len : {3u, 55u, 56u, 64u, 1000u, 70000u}) {
        ByteString data;
        for (std::size_t i = 0; i < len; ++i)
            data.push_back(static_cast<char>((i * 131 + 17) & 0xFF));
        const auto file = dir.file("data.bin");
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before sha1sum opens the file.
        std::ofstream(file, std::ios::binary)
            .write(data.data(), static_cast<std::streamsize>(data.size()));
        const std::string command = "sha1sum " + file.string();
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
        // The output line starts with the 40 hex digits, in lower case, while sha1HexUpper gives
        // capitals.
        std::string expected(line, 40);
        for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(sha1HexUpper(data), expected) << "len " << len;
    }
}

}  // namespace
}  // namespace ostrel
