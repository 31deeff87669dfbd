// The fields of a database entry: TeX text as the database format and makeindex need it.
#ifndef WORDLARK_CONVERT_GDF_FIELD_HPP
#define WORDLARK_CONVERT_GDF_FIELD_HPP

#include <string>
#include <string_view>

// The text of a definition's value as the field of an entry: on one line (a line end is a
// blank, an empty line \par), makeindex's characters " @ | quoted, and, in the term, whose
// field a comma ends, every comma written so that TeX still prints one.
std::string gdf_field(std::string_view tex, bool term);

// Why a key cannot be a key of the database and of the package's references, or nullptr
// when it can.
const char* gdf_key_problem(std::string_view key);

// One entry line, "@entry{key, term, description}\n", of fields made by gdf_field.
std::string gdf_entry(std::string_view key, std::string_view term, std::string_view description);

#endif
