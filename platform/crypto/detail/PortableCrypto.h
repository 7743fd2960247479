// The crypto primitives of Crypto.h in plain C++, for builds without OpenSSL (the browser build).
// The tests hold them to the same published vectors as the OpenSSL versions and to their output.
#pragma once

#include "platform/crypto/CryptoResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Portable {

/// Bytes from the system's entropy source (getentropy: the browser's crypto.getRandomValues).
CryptoResult<Bytes> RandomBytes(std::size_t count);
CryptoResult<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   int iterations, std::size_t length);
std::string Base64Encode(std::span<const std::uint8_t> bytes);
CryptoResult<Bytes> Base64Decode(std::string_view text);
/// Checks that text is strict Base64: a multiple of 4 characters, only the alphabet, at most two
/// "=" and only at the end, no stray bits before them. Empty when it is, else what is wrong;
/// `padding` gets the number of "=". Both Base64 decoders check their input with it.
std::string CheckBase64(std::string_view text, std::size_t& padding);
void SecureWipe(std::span<std::uint8_t> bytes);

} // namespace Platform::Portable
