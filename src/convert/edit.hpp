// A change of the copy: the bytes [start, end) of a file replaced by a text.
#ifndef WORDLARK_CONVERT_EDIT_HPP
#define WORDLARK_CONVERT_EDIT_HPP

#include <cstddef>
#include <string>

struct Edit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

#endif
