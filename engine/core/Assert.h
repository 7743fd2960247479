// VORN_ASSERT(condition, "what to fix"): a programmer's mistake stops the run at once with the
// condition, the place and the message saying how to fix it. On in every build but release (dev
// and ci define NDEBUG, so a plain assert would only fire under the sanitizers).
#pragma once

namespace Engine::detail {
/// Logs the failure as an error, writes it to standard error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
} // namespace Engine::detail

#if defined(VORN_NO_ASSERTS)
// Not evaluated, but still compiled, so that an assert cannot rot in release.
#define VORN_ASSERT(condition, message) ((void)sizeof(!(condition)))
#else
#define VORN_ASSERT(condition, message)                                                                      \
    ((condition) ? (void)0 : ::Engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
