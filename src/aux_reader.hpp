// The aux phase: read_aux_file and the scanners of its reference and include lines. The
// references it reads are stored, and their duplicates judged, by the label store (labels.hpp).
#ifndef WORDLARK_AUX_READER_HPP
#define WORDLARK_AUX_READER_HPP

#include <string_view>

// Reads name and every aux file it includes, storing the references in label_list.
// Returns 1 when name cannot be opened (already reported), otherwise 0.
int read_aux_file(const char* name);

// Splits the text after "\WLK@entry" into five braced fields of 1 to 128 characters.
// The fifth may lack its closing brace and is cut at 128 characters. Returns 0 when all
// five were taken (fields then view into text), 1 otherwise.
int scan_label_fields(std::string_view text, std::string_view fields[5]);

// Takes the braced name after "\@input": "{", 1 to 128 characters other than "}", and an
// optional "}". Returns 0 with name viewing into text, or 1 when no name was taken.
int scan_include_name(std::string_view text, std::string_view& name);

#endif
