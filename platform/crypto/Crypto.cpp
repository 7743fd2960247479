// Random bytes, PBKDF2-HMAC-SHA1 and Base64 over OpenSSL's libcrypto.
#include "platform/crypto/Crypto.h"
#include "platform/crypto/detail/PortableCrypto.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Platform {

namespace {

// OpenSSL takes int lengths: larger inputs go through in pieces of these sizes (which keep the
// 3-byte / 4-character groups of Base64 intact).
constexpr std::size_t ENCODE_CHUNK = 3u << 20;
constexpr std::size_t DECODE_CHUNK = 4u << 20;

} // namespace

CryptoResult<Bytes> RandomBytes(std::size_t count) {
    Bytes bytes(count);
    std::size_t done = 0;
    while (done < count) {
        const int piece = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
        if (RAND_bytes(bytes.data() + done, piece) != 1) {
            return CryptoResult<Bytes>::Failure("the random source failed");
        }
        done += static_cast<std::size_t>(piece);
    }
    return CryptoResult<Bytes>::Success(std::move(bytes));
}

CryptoResult<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   int iterations, std::size_t length) {
    if (iterations < 1) {
        return CryptoResult<Bytes>::Failure(
            Engine::Str("PBKDF2 needs at least 1 iteration, not ", iterations));
    }
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) {
        return CryptoResult<Bytes>::Failure("PBKDF2 input or output is too long");
    }
    Bytes key(length);
    if (length == 0) return CryptoResult<Bytes>::Success(std::move(key));
    // OpenSSL wants a non-null pointer even for an empty salt or password.
    static const std::uint8_t EMPTY = 0;
    const char* pass = password.empty() ? reinterpret_cast<const char*>(&EMPTY) : password.data();
    const std::uint8_t* saltData = salt.empty() ? &EMPTY : salt.data();
    if (PKCS5_PBKDF2_HMAC_SHA1(pass, static_cast<int>(password.size()), saltData,
                               static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                               key.data()) != 1) {
        return CryptoResult<Bytes>::Failure("PBKDF2 failed");
    }
    return CryptoResult<Bytes>::Success(std::move(key));
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::string buffer;
    for (std::size_t at = 0; at < bytes.size(); at += ENCODE_CHUNK) {
        const std::size_t piece = std::min(ENCODE_CHUNK, bytes.size() - at);
        buffer.resize((piece + 2) / 3 * 4 + 1); // EVP_EncodeBlock writes a terminating NUL
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                            bytes.data() + at, static_cast<int>(piece));
        text.append(buffer.data(), static_cast<std::size_t>(written));
    }
    return text;
}

CryptoResult<Bytes> Base64Decode(std::string_view text) {
    using Result = CryptoResult<Bytes>;
    // Check everything first: EVP_DecodeBlock itself tolerates whitespace and mishandles padding.
    std::size_t padding = 0;
    if (std::string error = Portable::CheckBase64(text, padding); !error.empty())
        return Result::Failure(error);

    Bytes bytes(text.size() / 4 * 3);
    std::size_t out = 0;
    for (std::size_t at = 0; at < text.size(); at += DECODE_CHUNK) {
        const std::size_t piece = std::min(DECODE_CHUNK, text.size() - at);
        const int written =
            EVP_DecodeBlock(bytes.data() + out, reinterpret_cast<const unsigned char*>(text.data() + at),
                            static_cast<int>(piece));
        if (written < 0) return Result::Failure("Base64 text could not be decoded");
        out += static_cast<std::size_t>(written);
    }
    // EVP_DecodeBlock counts the zero bytes that stand for the padding; drop them.
    bytes.resize(out - padding);
    return Result::Success(std::move(bytes));
}

void SecureWipe(std::span<std::uint8_t> bytes) {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void SecureWipe(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

} // namespace Platform
