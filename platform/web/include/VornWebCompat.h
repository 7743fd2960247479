// Included before every unit of the browser build (-include): fills the gaps between the C++20
// library of the desktop toolchain and Emscripten 3.1.6's libc and libc++, so that shared code
// stays free of build switches.
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// musl's <limits.h> defines PAGE_SIZE, a name our code uses for its own constants.
#undef PAGE_SIZE
#undef PAGESIZE

namespace std {

// Missing from this libc++: the compiler builtin does the work.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}

namespace vorn_web_detail {

// The shortest "%g" text that reads back as the same value: what the shortest form of to_chars
// gives, up to the choice between fixed and exponent notation (both read the same everywhere).
template <class F> to_chars_result ShortestToChars(char* first, char* last, F value, int maxDigits) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        F back = sizeof(F) == sizeof(float) ? static_cast<F>(strtof(text, nullptr))
                                            : static_cast<F>(strtod(text, nullptr));
        if (back == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

template <class F> from_chars_result FromChars(const char* first, const char* last, F& value) {
    // strtod wants a terminated string, and accepts more than from_chars does (spaces, "+", hex).
    if (first == last || *first == ' ' || *first == '+' || last - first > 400)
        return {first, errc::invalid_argument};
    string text(first, last);
    if (text.find_first_of("xXpP") != string::npos) return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = static_cast<F>(parsed);
    return {stop, errc()};
}

} // namespace vorn_web_detail

inline to_chars_result to_chars(char* first, char* last, float value) {
    return vorn_web_detail::ShortestToChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return vorn_web_detail::ShortestToChars(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return vorn_web_detail::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return vorn_web_detail::FromChars(first, last, value);
}

} // namespace std
#endif
