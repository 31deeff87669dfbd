// The global run state of one run, defined in main.cpp and shared by every module.
#ifndef WORDLARK_GLOBALS_HPP
#define WORDLARK_GLOBALS_HPP

#include "list.hpp"
#include "textio.hpp"

#include <cstdint>
#include <string>

// Message threshold of log_message: 0 to 5, 2 by default.
extern std::int16_t verbosity;
// Copy of the invocation name, for error reports.
extern char* progname;

extern std::string aux_name;
extern std::string output_name;
extern std::string log_name;

// Receives the index-entry lines.
extern TextWriter output_stream;
// Receives the log-channel messages.
extern TextWriter log_stream;

// Database file names (std::string), in command-line order.
extern List database_list;
// Every stored reference (Label), in reading order.
extern List label_list;

// Counters are 64-bit so that no document can make them wrap.
extern long long aux_parse_errors;
extern long long aux_overrides;
extern long long aux_success;
extern long long db_parse_errors;
extern long long db_already_defined;
extern long long db_success;
extern long long unresolved;

#endif
