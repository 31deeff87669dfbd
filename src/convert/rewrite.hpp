// The second pass: each file of the document as the copy holds it.
#ifndef WORDLARK_CONVERT_REWRITE_HPP
#define WORDLARK_CONVERT_REWRITE_HPP

#include <cstddef>
#include <string>

#include "document.hpp"

// The text of a file with its commands converted; every other byte as it was. Sets
// changed when anything was converted.
std::string rewrite_file(Document& document, std::size_t file, bool& changed);

// The references in the fields of the entries, converted as those of the text are: a
// description may name other entries.
void rewrite_fields(Document& document);

#endif
