// PBKDF2-HMAC-SHA1, Base64 and random bytes against their published test vectors and bad input,
// for both implementations: OpenSSL's (desktop) and the portable one (browser build).
#include "platform/crypto/Crypto.h"
#include "platform/crypto/detail/PortableCrypto.h"

#include "tests/platform/crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using CryptoTestSupport::FromHex;
using Platform::Bytes;

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

struct OpenSsl {
    static auto Pbkdf2HmacSha1(std::string_view p, std::span<const std::uint8_t> s, int n, std::size_t l) {
        return Platform::Pbkdf2HmacSha1(p, s, n, l);
    }
    static auto Base64Encode(std::span<const std::uint8_t> b) { return Platform::Base64Encode(b); }
    static auto Base64Decode(std::string_view t) { return Platform::Base64Decode(t); }
    static auto RandomBytes(std::size_t n) { return Platform::RandomBytes(n); }
};

struct Portable {
    static auto Pbkdf2HmacSha1(std::string_view p, std::span<const std::uint8_t> s, int n, std::size_t l) {
        return Platform::Portable::Pbkdf2HmacSha1(p, s, n, l);
    }
    static auto Base64Encode(std::span<const std::uint8_t> b) { return Platform::Portable::Base64Encode(b); }
    static auto Base64Decode(std::string_view t) { return Platform::Portable::Base64Decode(t); }
    static auto RandomBytes(std::size_t n) { return Platform::Portable::RandomBytes(n); }
};

template <typename Impl> class CryptoVectors : public ::testing::Test {};
using Implementations = ::testing::Types<OpenSsl, Portable>;
TYPED_TEST_SUITE(CryptoVectors, Implementations);

struct Pbkdf2Case {
    std::string password, salt;
    int iterations;
    const char* key;
};

// RFC 6070; the last two derive more than one SHA-1 output block, as the save key (32 bytes) does.
TYPED_TEST(CryptoVectors, Pbkdf2MatchesRfc6070Vectors) {
    const Pbkdf2Case cases[] = {
        {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        const Bytes expected = FromHex(c.key);
        auto key = TypeParam::Pbkdf2HmacSha1(c.password, BytesOf(c.salt), c.iterations, expected.size());
        ASSERT_TRUE(key.Ok()) << key.Error();
        EXPECT_EQ(key.Value(), expected) << c.password << " / " << c.iterations;
    }
}

TYPED_TEST(CryptoVectors, Pbkdf2RefusesZeroIterations) {
    auto key = TypeParam::Pbkdf2HmacSha1("password", BytesOf("salt"), 0, 32);
    EXPECT_FALSE(key.Ok());
    EXPECT_NE(key.Error().find("iteration"), std::string::npos);
}

// RFC 4648, section 10.
TYPED_TEST(CryptoVectors, Base64EncodesAndDecodesRfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(TypeParam::Base64Encode(BytesOf(plain)), encoded);
        auto decoded = TypeParam::Base64Decode(encoded);
        ASSERT_TRUE(decoded.Ok()) << encoded << ": " << decoded.Error();
        EXPECT_EQ(decoded.Value(), BytesOf(plain));
    }
}

TYPED_TEST(CryptoVectors, Base64RoundTripsEveryByteValueWithTheStandardAlphabet) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::string text = TypeParam::Base64Encode(all);
    EXPECT_EQ(text.size(), 344u);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto decoded = TypeParam::Base64Decode(text);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error();
    EXPECT_EQ(decoded.Value(), all);
}

TYPED_TEST(CryptoVectors, Base64RejectsMalformedText) {
    const std::string cases[] = {
        "Zg=",                       // length not a multiple of 4
        "Zm9vY",                     // truncated
        "Zg==Zg==",                  // padding before the end
        "Z===",                      // three padding characters
        "====",                      // nothing but padding
        "Zh==",                      // stray bits after the last byte
        "Zm=v",                      // padding inside a group
        "Zm9v\n",                    // whitespace is not tolerated here
        " Zm9v",                     //
        "Zm-v",                      // URL-safe alphabet is a different format
        "Zm9v!!!!",                  //
        std::string("Zm\0v", 4),     // embedded NUL
        std::string("Zm\xff\xfe", 4) // bytes outside ASCII
    };
    for (const auto& text : cases) {
        auto decoded = TypeParam::Base64Decode(text);
        EXPECT_FALSE(decoded.Ok()) << "accepted: " << text;
        EXPECT_FALSE(decoded.Error().empty());
    }
}

TYPED_TEST(CryptoVectors, RandomBytesGivesTheCountAskedForAndFreshBytesEachTime) {
    auto empty = TypeParam::RandomBytes(0);
    ASSERT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.Value().empty());

    auto a = TypeParam::RandomBytes(32);
    auto b = TypeParam::RandomBytes(32);
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_EQ(a.Value().size(), 32u);
    EXPECT_NE(a.Value(), b.Value());
}

// What one build writes, the other reads: both derive the same keys and the same Base64.
TEST(PortableCrypto, AgreesWithOpenSslOnRandomInput) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        Bytes data(static_cast<std::size_t>(rng() % 200));
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng());
        const std::string password(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 3));
        const std::size_t length = 1 + rng() % 70;
        const int iterations = 1 + static_cast<int>(rng() % 50);
        auto a = Platform::Pbkdf2HmacSha1(password, data, iterations, length);
        auto b = Platform::Portable::Pbkdf2HmacSha1(password, data, iterations, length);
        ASSERT_TRUE(a.Ok() && b.Ok());
        EXPECT_EQ(a.Value(), b.Value()) << "round " << round;
        const std::string text = Platform::Base64Encode(data);
        EXPECT_EQ(Platform::Portable::Base64Encode(data), text);
        auto back = Platform::Portable::Base64Decode(text);
        ASSERT_TRUE(back.Ok()) << back.Error();
        EXPECT_EQ(back.Value(), data);
    }
}

} // namespace
