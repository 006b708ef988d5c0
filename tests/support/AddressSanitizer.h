#pragma once

// Whether the tests are built with AddressSanitizer, whose shadow memory needs an unlimited
// address space and whose heap makes a program's measured peak larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitizer = false;
#endif
