// Driver: command line, file names and the fixed sequence of a run.
#ifndef WORDLARK_MAIN_HPP
#define WORDLARK_MAIN_HPP

#include <string>
#include <string_view>

// name followed by extension when name holds no '.' at all; otherwise name unchanged.
std::string add_default_extension(std::string_view name, std::string_view extension);

// The part of name before its first '.', followed by extension. When that part is empty
// (a name such as "./paper.aux"), the base is the name up to the last '.' after its
// directory part, or the whole name when no '.' follows it. The directory part ends at the
// last '/', and on Windows at the last '/', '\' or ':' (directory_separators).
std::string replace_extension(std::string_view name, std::string_view extension);

// Fills verbosity, aux_name and database_list. Returns 0, or the exit status when the
// command line is too short (the usage text has been written).
int parse_args(int argc, char** argv);

// Derives the output and log names and creates both files. Returns 0, or the exit status
// when a file cannot be created (already reported).
int open_outputs();

// One whole run; returns the exit status. The state it leaves is cleared by run_reset.
int wordlark_main(int argc, char** argv);

// Clears the global run state so that another run can follow in the same process.
void run_reset();

#endif
