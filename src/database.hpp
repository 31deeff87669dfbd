// Databases and output: the two passes over the database files, the entry parser, the
// matching of entries to references and the index-entry lines.
#ifndef WORDLARK_DATABASE_HPP
#define WORDLARK_DATABASE_HPP

#include "textio.hpp"

#include <string>
#include <string_view>

// Number of LF-ended lines read so far from the database file being read; the line number
// that messages about an entry record print.
extern unsigned long long line_no;

// Reads every database file of database_list in pass 0, then all again in pass 1.
void read_databases();

// Assembles the entry records of one open file and hands each to resolve_entry.
void read_database(int pass, TextReader& file, const char* name);

// Splits an entry record into key, term and description (the buffers are overwritten).
// Returns 0 with position at the start of the trailer, or 1 when the record ends before
// the entry is closed.
int parse_entry(std::string_view record, std::string& key, std::string& term,
                std::string& description, std::size_t& position);

// Parses record and writes the output lines it resolves: in pass 0 for the labels that name
// its key, in pass 1 for the "*" labels whose list does not name the key.
void resolve_entry(int pass, const char* file_name, const std::string& record);

// Writes one index-entry line to stream and counts it.
void write_entry(TextWriter& stream, const char* file_name, std::string_view list,
                 const std::string& key, const std::string& term, const std::string& description,
                 std::string_view trailer, std::string_view list_mode,
                 std::string_view pageref_mode, std::string_view page);

#endif
