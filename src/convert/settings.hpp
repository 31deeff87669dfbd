// Lists and settings: the package lines of the glossaries package, glossaries-extra and
// acro, their options, the commands that print the lists and those that set their style.
#ifndef WORDLARK_CONVERT_SETTINGS_HPP
#define WORDLARK_CONVERT_SETTINGS_HPP

#include <cstddef>
#include <string_view>

#include "document.hpp"
#include "edit.hpp"
#include "scan.hpp"

// Whether the command is a setting or list command of the packages.
bool is_setting(const Document& document, std::string_view name);

// First pass: what the command tells of the lists and the packages.
void read_setting(Document& document, std::size_t file, const Command& command);

// Second pass: the replacement of the command. False when it is left as it is.
bool rewrite_setting(Document& document, std::size_t file, const Command& command, Edit& edit);

#endif
