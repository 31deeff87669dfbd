// The reference mapper: the commands of the glossaries package and acro that reference
// entries, and the Wordlark forms they become.
#ifndef WORDLARK_CONVERT_REFMAP_HPP
#define WORDLARK_CONVERT_REFMAP_HPP

#include <cstddef>
#include <string_view>

#include "document.hpp"
#include "edit.hpp"
#include "scan.hpp"

// Whether the command is one of the table's; acro's only when acro is loaded.
bool is_reference(const Document& document, std::string_view name);

// The replacement of a reference (second pass). False when it is left as it is; the reason
// is reported.
bool rewrite_reference(Document& document, std::size_t file, const Command& command, Edit& edit);

#endif
