// The format attribute of the printf-like functions, so that the compiler checks every call
// against its format. MinGW's compiler takes a plain "printf" for Microsoft's old runtime,
// which knows no %zu; its C++ programs print through MinGW's own C99 functions, which the
// "gnu_printf" check describes.
#ifndef WORDLARK_FORMAT_HPP
#define WORDLARK_FORMAT_HPP

#if defined(__MINGW32__)
#define WORDLARK_PRINTF(format_index, first_argument)                                              \
    __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define WORDLARK_PRINTF(format_index, first_argument)                                              \
    __attribute__((format(printf, format_index, first_argument)))
#endif

#endif
