// The byte scans of the readers, in two forms: plain loops, the readable default and the
// reference, and an SSE2 overlay that tests sixteen bytes at a time. The form is chosen
// here and nowhere else: the overlay when the compiler targets SSE2 (every x86-64), unless
// WORDLARK_SCALAR is defined (the CMake option of that name, the "scalar" preset), which
// builds and tests the plain form on any machine. The plain functions are always there, so
// that a test can hold the two forms side by side.
#ifndef WORDLARK_SIMD_HPP
#define WORDLARK_SIMD_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(WORDLARK_SCALAR)
#define WORDLARK_VECTOR_SCANS 1
#include <emmintrin.h>
#else
#define WORDLARK_VECTOR_SCANS 0
#endif

// Whether the scans below are the SSE2 overlay; a caller with a vector-only fast path of
// its own asks this.
inline constexpr bool vector_scans = WORDLARK_VECTOR_SCANS != 0;

// The byte that ends a text file where it stands.
inline constexpr char ctrl_z = 26;

// How far past the n bytes given the overlay may read: a scan that takes this room must be
// given n bytes followed by at least this many readable ones.
inline constexpr std::size_t scan_slack = 15;

// ---- The plain form -----------------------------------------------------------------------

// Length of the run at p that holds no LF, CR, NUL or Ctrl-Z, at most n.
inline std::size_t find_special_plain(const char* p, std::size_t n) {
    std::size_t i = 0;
    for (; i < n; ++i) {
        char c = p[i];
        if (c == '\n' || c == '\r' || c == '\0' || c == ctrl_z) {
            break;
        }
    }
    return i;
}

// Length of the run at p holding no brace, nor a comma when commas count, at most n.
inline std::size_t find_field_stop_plain(const char* p, std::size_t n, bool commas) {
    std::size_t i = 0;
    for (; i < n; ++i) {
        char c = p[i];
        if (c == '{' || c == '}' || (commas && c == ',')) {
            break;
        }
    }
    return i;
}

// Bit i tells whether p[i] is "}", for the n bytes from p, 16 <= n <= 64.
inline std::uint64_t close_brace_bits_plain(const char* p, std::size_t n) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bits |= std::uint64_t{p[i] == '}'} << i;
    }
    return bits;
}

// The last LF in [begin, end), which must hold one, searched from the end.
inline char* find_last_lf_plain(char* begin, char* end) {
    while (end != begin && *--end != '\n') {
    }
    return end;
}

// ---- The SSE2 overlay ---------------------------------------------------------------------

#if WORDLARK_VECTOR_SCANS

// find_special_plain, reading up to scan_slack bytes past n.
[[gnu::always_inline]] inline std::size_t find_special_sse2(const char* p, std::size_t n) {
    // The four are the only bytes below 27 that text holds as a rule (a tab is another):
    // one comparison finds every byte below 27, and only those are looked at one by one.
    const __m128i below = _mm_set1_epi8(ctrl_z);
    for (std::size_t i = 0; i < n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below), v)));
        for (; mask != 0; mask &= mask - 1) {
            std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            char c = p[at];
            if (at >= n || c == '\n' || c == '\r' || c == '\0' || c == ctrl_z) {
                return std::min(n, at);
            }
        }
    }
    return n;
}

// find_field_stop_plain, reading nothing past n: whole vectors, then the plain loop.
inline std::size_t find_field_stop_sse2(const char* p, std::size_t n, bool commas) {
    std::size_t i = 0;
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i comma = _mm_set1_epi8(commas ? ',' : '{');
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                                   _mm_cmpeq_epi8(v, comma));
        if (int mask = _mm_movemask_epi8(hit); mask != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
    for (; i < n; ++i) {
        char c = p[i];
        if (c == '{' || c == '}' || (commas && c == ',')) {
            break;
        }
    }
    return i;
}

// Bit i tells whether p[i] is "}", for the 16 bytes from p.
inline std::uint64_t close_brace_bits16(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
}

// close_brace_bits_plain from 16-byte loads inside the n bytes (the last one may overlap
// the one before).
inline std::uint64_t close_brace_bits_sse2(const char* p, std::size_t n) {
    std::uint64_t bits = close_brace_bits16(p + n - 16) << (n - 16);
    for (std::size_t i = 0; i + 16 < n; i += 16) {
        bits |= close_brace_bits16(p + i) << i;
    }
    return bits;
}

// find_last_lf_plain, sixteen bytes at a time from the end, reading nothing outside the range.
inline char* find_last_lf_sse2(char* begin, char* end) {
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - begin >= 16) {
        end -= 16;
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<__m128i*>(end)), lf)));
        if (mask != 0) {
            return end + 31 - __builtin_clz(mask);
        }
    }
    return find_last_lf_plain(begin, end);
}

#endif

// ---- The scans the readers call -----------------------------------------------------------

// The text reader's scan for the bytes that end or change a line piece. May read up to
// scan_slack bytes past n.
[[gnu::always_inline]] inline std::size_t find_special(const char* p, std::size_t n) {
#if WORDLARK_VECTOR_SCANS
    return find_special_sse2(p, n);
#else
    return find_special_plain(p, n);
#endif
}

// The entry parser's scan for the bytes that may end a field.
inline std::size_t find_field_stop(const char* p, std::size_t n, bool commas) {
#if WORDLARK_VECTOR_SCANS
    return find_field_stop_sse2(p, n, commas);
#else
    return find_field_stop_plain(p, n, commas);
#endif
}

// The closing braces of a short reference line at once, 16 <= n <= 64.
inline std::uint64_t close_brace_bits(const char* p, std::size_t n) {
#if WORDLARK_VECTOR_SCANS
    return close_brace_bits_sse2(p, n);
#else
    return close_brace_bits_plain(p, n);
#endif
}

// The writer's scan for the last line feed of the few dozen bytes of a line.
inline char* find_last_lf(char* begin, char* end) {
#if WORDLARK_VECTOR_SCANS
    return find_last_lf_sse2(begin, end);
#else
    return find_last_lf_plain(begin, end);
#endif
}

#endif
