/*
 * Computes SHA-1 digests, either piecewise through the class or in one call through the helpers at
 * the end. Input collects in a 64-byte block, and each full block is folded into the five-word
 * state; finish adds the padding, reads the digest out of the state and resets the hasher. Buffers
 * that held message data or state are overwritten after use.
 */
#include "client/foundation/core/sha1.h"

#include <bit>

namespace ostrel {
namespace {

template <typename T, std::size_t N>
void wipe(std::array<T, N>& data) {
    // volatile so the compiler cannot drop the stores as dead.
    volatile T* p = data.data();
    for (std::size_t i = 0; i < N; ++i) p[i] = 0;
}

std::uint32_t loadBigEndian(const std::uint8_t* p) {
    // Each byte is widened to 32 unsigned bits first; a plain byte would be promoted to int, and
    // shifting 0x80 or more by 24 would reach its sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

Sha1::Sha1() { reset(); }

Sha1::~Sha1() {
    wipe(state_);
    wipe(block_);
}

void Sha1::reset() {
    state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    wipe(block_);
    blockUsed_ = 0;
    totalBytes_ = 0;
}

// Folds 64 bytes into state_: the 16 message words are expanded to 80, and one is used in each
// round.
void Sha1::processBlock(const std::uint8_t* block) {
    std::array<std::uint32_t, 80> w;
    for (std::size_t i = 0; i < 16; ++i) w[i] = loadBigEndian(block + 4 * i);
    for (std::size_t i = 16; i < 80; ++i)
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (std::size_t i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = t;
    }
    // The rounds' result is added to the previous state, modulo 2^32, which chains the blocks
    // together.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    // The schedule begins with the message itself, so it must not stay on the stack.
    wipe(w);
}

void Sha1::update(ByteView data) {
    totalBytes_ += data.size();
    for (char ch : data) {
        block_[blockUsed_++] = static_cast<std::uint8_t>(ch);
        // A full block is processed at once, so blockUsed_ is below 64 between calls; finish needs
        // that free byte for its marker.
        if (blockUsed_ == block_.size()) {
            processBlock(block_.data());
            blockUsed_ = 0;
        }
    }
}

Sha1Digest Sha1::finish() {
    // The full 64-bit length goes into the padding, so messages of 512 MB and
    // more hash to the standard digest too.
    const std::uint64_t bitLength = totalBytes_ * 8;
    block_[blockUsed_++] = 0x80;
    // The length takes the last 8 bytes. A 55-byte message fills 56 with the marker and still
    // fits; a 56-byte one fills 57, so this block is zero-filled and the length goes into another.
    if (blockUsed_ > 56) {
        while (blockUsed_ < 64) block_[blockUsed_++] = 0;
        processBlock(block_.data());
        blockUsed_ = 0;
    }
    while (blockUsed_ < 56) block_[blockUsed_++] = 0;
    // Most significant byte first: for "abc" the length is 24 bits, and the last byte is 0x18.
    for (int i = 7; i >= 0; --i)
        block_[blockUsed_++] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    processBlock(block_.data());

    Sha1Digest digest;
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    // Must follow the copy above, as it overwrites the state the digest is read from.
    reset();
    return digest;
}

Sha1Digest sha1(ByteView data) {
    Sha1 hasher;
    hasher.update(data);
    return hasher.finish();
}

ByteString sha1HexUpper(ByteView data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Sha1Digest digest = sha1(data);
    ByteString hex;
    hex.reserve(40);
    for (std::uint8_t byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    wipe(digest);
    return hex;
}

}  // namespace ostrel
