// Conversions of remote values: what each kind of stored value reads as through each accessor.
#include "platform/remoteconfig/RemoteConfig.h"

#include <gtest/gtest.h>

using Platform::ConfigValue;
using Platform::ValueSource;
using Json = nlohmann::json;

namespace {

struct Case {
    Json stored;
    std::string asString;
    double asDouble;
    bool asBool;
    long long asLong;
};

TEST(ConfigValue, ConvertsEveryStoredKindThroughEveryAccessor) {
    const Case cases[] = {
        {"7ca0e3f61", "7ca0e3f61", 0, false, 0},
        {45.5, "45.5", 45.5, true, 46}, // halves to even: 45.5 -> 46
        {44.5, "44.5", 44.5, true, 44}, // and 44.5 -> 44
        {10, "10", 10, true, 10},
        {0, "0", 0, false, 0},
        {true, "true", 1, true, 1},
        {false, "false", 0, false, 0},
        {"45.5", "45.5", 45.5, false, 46},
        {"12", "12", 12, false, 12},
        {"Yes", "Yes", 0, true, 0},
        {"on", "on", 0, true, 0},
        {" 12", " 12", 0, false, 0}, // leading space: not a number
        {"12abc", "12abc", 0, false, 0},
        {9.3e18, "9.3e+18", 9.3e18, true, 0}, // beyond 64 bits
        {18446744073709551615ull, "18446744073709551615", 18446744073709551615.0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        ConfigValue v(c.stored, ValueSource::Remote);
        EXPECT_EQ(v.StringValue(), c.asString);
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble);
        EXPECT_EQ(v.BooleanValue(), c.asBool);
        EXPECT_EQ(v.LongValue(), c.asLong);
    }
}

TEST(ConfigValue, UnknownKeyReadsAsZeroValues) {
    ConfigValue v;
    EXPECT_EQ(v.Source(), ValueSource::Static);
    EXPECT_EQ(v.StringValue(), "");
    EXPECT_EQ(v.DoubleValue(), 0);
    EXPECT_FALSE(v.BooleanValue());
    EXPECT_EQ(v.LongValue(), 0);
}

} // namespace
