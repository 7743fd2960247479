// Crypto.h for builds without OpenSSL (the browser build): the portable implementation.
#include "platform/crypto/Crypto.h"

#include "platform/crypto/detail/PortableCrypto.h"

namespace Platform {

CryptoResult<Bytes> RandomBytes(std::size_t count) {
    return Portable::RandomBytes(count);
}

CryptoResult<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   int iterations, std::size_t length) {
    return Portable::Pbkdf2HmacSha1(password, salt, iterations, length);
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    return Portable::Base64Encode(bytes);
}

CryptoResult<Bytes> Base64Decode(std::string_view text) {
    return Portable::Base64Decode(text);
}

void SecureWipe(std::span<std::uint8_t> bytes) {
    Portable::SecureWipe(bytes);
}

void SecureWipe(std::string& text) {
    Portable::SecureWipe({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
}

} // namespace Platform
