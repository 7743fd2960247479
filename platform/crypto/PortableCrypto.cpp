// SHA-1 (FIPS 180-4), HMAC (RFC 2104), PBKDF2 (RFC 2898) and strict Base64 (RFC 4648) without
// OpenSSL. Small rather than fast: the save key is derived once per save.
#include "platform/crypto/detail/PortableCrypto.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace Platform::Portable {

namespace {

using Digest = std::array<std::uint8_t, 20>;
constexpr std::size_t SHA1_BLOCK = 64;
// getentropy gives at most this many bytes per call.
constexpr std::size_t ENTROPY_PIECE = 256;

std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

class Sha1 {
public:
    void Update(std::span<const std::uint8_t> data) {
        for (std::uint8_t b : data) {
            block_[used_++] = b;
            if (used_ == SHA1_BLOCK) Compress();
        }
        length_ += data.size();
    }
    Digest Finish() {
        const std::uint64_t bits = length_ * 8;
        block_[used_++] = 0x80;
        if (used_ > SHA1_BLOCK - 8) {
            std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), 0);
            Compress();
        }
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end() - 8, 0);
        for (int i = 0; i < 8; ++i)
            block_[SHA1_BLOCK - 1 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
        Compress();
        Digest out{};
        for (std::size_t i = 0; i < 20; ++i)
            out[i] = static_cast<std::uint8_t>(h_[i / 4] >> (24 - 8 * (i % 4)));
        return out;
    }

private:
    void Compress() {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* p = &block_[static_cast<std::size_t>(4 * i)];
            w[i] = static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                   static_cast<std::uint32_t>(p[2]) << 8 | p[3];
        }
        for (int i = 16; i < 80; ++i)
            w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20)
                f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6;
            const std::uint32_t t = Rotl(a, 5) + f + e + k + w[i];
            e = d, d = c, c = Rotl(b, 30), b = a, a = t;
        }
        h_[0] += a, h_[1] += b, h_[2] += c, h_[3] += d, h_[4] += e;
        used_ = 0;
    }

    std::array<std::uint32_t, 5> h_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::array<std::uint8_t, SHA1_BLOCK> block_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

/// HMAC-SHA1 with the key's inner and outer states computed once, as PBKDF2 reuses them.
class HmacSha1 {
public:
    explicit HmacSha1(std::span<const std::uint8_t> key) {
        std::array<std::uint8_t, SHA1_BLOCK> k{};
        if (key.size() > SHA1_BLOCK) {
            Sha1 h;
            h.Update(key);
            const Digest d = h.Finish();
            std::copy(d.begin(), d.end(), k.begin());
        } else {
            std::copy(key.begin(), key.end(), k.begin());
        }
        std::array<std::uint8_t, SHA1_BLOCK> pad{};
        for (std::size_t i = 0; i < SHA1_BLOCK; ++i)
            pad[i] = k[i] ^ 0x36;
        inner_.Update(pad);
        for (std::size_t i = 0; i < SHA1_BLOCK; ++i)
            pad[i] = k[i] ^ 0x5c;
        outer_.Update(pad);
        SecureWipe(k);
        SecureWipe(pad);
    }
    Digest Mac(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {}) const {
        Sha1 in = inner_;
        in.Update(a);
        in.Update(b);
        const Digest d = in.Finish();
        Sha1 out = outer_;
        out.Update(d);
        return out.Finish();
    }

private:
    Sha1 inner_, outer_;
};

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

CryptoResult<Bytes> RandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t done = 0; done < count; done += ENTROPY_PIECE) {
        const std::size_t piece = std::min(ENTROPY_PIECE, count - done);
        if (getentropy(bytes.data() + done, piece) != 0)
            return CryptoResult<Bytes>::Failure("the random source failed");
    }
    return CryptoResult<Bytes>::Success(std::move(bytes));
}

CryptoResult<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   int iterations, std::size_t length) {
    if (iterations < 1) {
        return CryptoResult<Bytes>::Failure(
            Engine::Str("PBKDF2 needs at least 1 iteration, not ", iterations));
    }
    if (static_cast<std::uint64_t>(length) > std::uint64_t{0xffffffff} * 20)
        return CryptoResult<Bytes>::Failure("PBKDF2 output is too long");
    const HmacSha1 prf({reinterpret_cast<const std::uint8_t*>(password.data()), password.size()});
    Bytes key(length);
    for (std::size_t at = 0, block = 1; at < length; at += 20, ++block) {
        const std::uint8_t index[4] = {
            static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
        Digest u = prf.Mac(salt, index);
        Digest t = u;
        for (int i = 1; i < iterations; ++i) {
            u = prf.Mac(u);
            for (std::size_t j = 0; j < 20; ++j)
                t[j] ^= u[j];
        }
        std::copy_n(t.begin(), std::min<std::size_t>(20, length - at),
                    key.begin() + static_cast<std::ptrdiff_t>(at));
        SecureWipe(t);
        SecureWipe(u);
    }
    return CryptoResult<Bytes>::Success(std::move(key));
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        for (std::size_t c = 0; c < 4; ++c)
            text += c <= n ? ALPHABET[(group >> (18 - 6 * c)) & 63] : '=';
    }
    return text;
}

std::string CheckBase64(std::string_view text, std::size_t& padding) {
    padding = 0;
    if (text.size() % 4 != 0)
        return Engine::Str("Base64 text has ", text.size(), " characters, not a multiple of 4");
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const std::size_t dataChars = text.size() - padding;
    for (std::size_t i = 0; i < dataChars; ++i) {
        if (Base64Value(text[i]) < 0) {
            return text[i] == '=' ? Engine::Str("Base64 padding in the wrong place at offset ", i)
                                  : Engine::Str("Base64 text has a bad character at offset ", i);
        }
    }
    // The last data character carries 4 (one "=") or 2 (two "=") bits that must be zero.
    if (padding > 0 && (Base64Value(text[dataChars - 1]) & (padding == 1 ? 0x03 : 0x0f)) != 0)
        return "Base64 text has stray bits after its last byte";
    return {};
}

CryptoResult<Bytes> Base64Decode(std::string_view text) {
    using Result = CryptoResult<Bytes>;
    std::size_t padding = 0;
    if (std::string error = CheckBase64(text, padding); !error.empty()) return Result::Failure(error);
    const std::size_t dataChars = text.size() - padding;
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        bits = (bits << 6) | static_cast<std::uint32_t>(Base64Value(text[i]));
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
            bits &= (1u << count) - 1;
        }
    }
    return Result::Success(std::move(bytes));
}

void SecureWipe(std::span<std::uint8_t> bytes) {
    volatile std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

} // namespace Platform::Portable
