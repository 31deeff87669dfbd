// The definition converter: \newglossaryentry, \longnewglossaryentry, \newacronym,
// glossaries-extra's \newabbreviation and acro's \DeclareAcronym become entries of the
// database, and the plurals and cross-references of their fields declarations for the
// preamble.
#ifndef WORDLARK_CONVERT_DEFINITIONS_HPP
#define WORDLARK_CONVERT_DEFINITIONS_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "document.hpp"
#include "scan.hpp"

// Whether the command defines an entry.
bool is_definition(std::string_view name);

// Reads the definition that starts with the command (first pass): adds its entry, or
// reports why it cannot. pos moves past the definition when it is well formed.
void read_definition(Document& document, std::size_t file, const Command& command, std::size_t& pos,
                     const std::string& default_type);

// What replaces a definition in the copy: the declarations of its plurals and
// cross-references, or nothing.
std::string definition_replacement(const Document& document, const Entry& entry);

// The database: one entry line for each usable entry, in the order of definition.
std::string database_text(const Document& document);

// The list option of a command, "[list]", or nothing for the command's default list.
std::string list_option(const std::string& list, const char* default_list);

#endif
