// The key=value lists of the glossaries package and acro: the fields of a definition and
// the options of a command or of the package.
#ifndef WORDLARK_CONVERT_KEYVAL_HPP
#define WORDLARK_CONVERT_KEYVAL_HPP

#include <string>
#include <string_view>
#include <vector>

struct KeyValue {
    std::string key;
    std::string value;      // one pair of braces around all of it removed
    bool has_value = false; // "key=..." rather than "key" alone
};

// Splits a list at the commas outside braces; keys and values lose the blanks at their ends
// and a value written as one group its braces ("name={a, b}" gives "a, b"). Empty items
// are left out. The text has no comments (strip_comments).
std::vector<KeyValue> parse_keyval(std::string_view text);

// The items of a comma list, such as the keys of \acuse{a, b}, blanks trimmed, empty ones
// left out.
std::vector<std::string> split_list(std::string_view text);

// The value without the braces of a group that spans all of it.
std::string_view unbrace(std::string_view value);

#endif
