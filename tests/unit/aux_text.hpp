// Texts of aux lines, for the tests of the aux reader and of the label store.
#ifndef WORDLARK_TESTS_UNIT_AUX_TEXT_HPP
#define WORDLARK_TESTS_UNIT_AUX_TEXT_HPP

#include <string>

// text in braces. (Built with append: gcc 12 warns falsely on "{" + std::string at -O2.)
inline std::string braced(const std::string& text) {
    std::string result = "{";
    result.append(text).append("}");
    return result;
}

#endif
