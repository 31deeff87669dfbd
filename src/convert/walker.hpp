// The file tree walker: the main file and every file it reaches through \input, \include,
// \subfile, \import, \subimport and \loadglsentries, read in the order TeX reads them, and
// what they define (the first pass).
#ifndef WORDLARK_CONVERT_WALKER_HPP
#define WORDLARK_CONVERT_WALKER_HPP

#include <string>
#include <string_view>

#include "document.hpp"
#include "edit.hpp"
#include "scan.hpp"

// Reads the main file (relative to document.source_dir) and every file it reaches. False
// after an error, which it has reported on standard error: a file that exists but cannot
// be read. A file that does not exist is reported as a place.
bool read_tree(Document& document, const std::string& main_path);

// Whether the command reads another file.
bool is_file_command(std::string_view name);

// Second pass: \loadglsentries becomes \input; the others stay.
bool rewrite_file_command(Document& document, std::size_t file, const Command& command, Edit& edit);

// Whether a name is one of a file of the glossaries' runs, left out of the copy.
bool is_run_file(const Document& document, const std::string& path);

#endif
