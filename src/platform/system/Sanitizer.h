#pragma once

namespace platform::system {

// True in a build with AddressSanitizer: its heap finds a use after free that
// a pool reusing memory would hide, and its leak check runs at exit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace platform::system
