#pragma once

// SHA-1 (FIPS 180-4), the project's own code. It serves the password digest
// and the login proof only; it is not meant as a general-purpose hash.

#include <array>
#include <cstdint>

#include "base/byte_string.h"

namespace ostrel {

using Sha1Digest = std::array<std::uint8_t, 20>;

// Incremental hasher. The internal block and state are wiped when the object
// goes away, because the data fed to it is usually a password.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void update(ByteView data);
    // Pads, finishes and returns the digest; the hasher starts over afterwards.
    Sha1Digest finish();

private:
    void reset();
    void processBlock(const std::uint8_t* block);

    std::array<std::uint32_t, 5> state_{};
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockUsed_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha1Digest sha1(ByteView data);

// 40 upper-case hexadecimal digits, h0..h4 each most significant byte first.
ByteString sha1HexUpper(ByteView data);

}  // namespace ostrel

namespace ostrel::modSecureHash {
inline ByteString ComputeSha1Hex(ByteView data) { return sha1HexUpper(data); }
}  // namespace ostrel::modSecureHash
