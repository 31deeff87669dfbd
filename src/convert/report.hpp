// The report: how many places of each command were converted, and every place that was
// not converted faithfully, with its file and line.
#ifndef WORDLARK_CONVERT_REPORT_HPP
#define WORDLARK_CONVERT_REPORT_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "document.hpp"

// One more converted place of a command, named with its backslash ("\gls").
void count_converted(std::string_view command);

// A place to look at: file and position, and what happened there.
void report_place(const Document& document, std::size_t file, std::size_t pos, std::string message);

// Copies left out of the output folder (the files of the glossaries' runs).
void count_left_out(std::string_view path);

std::size_t reported_places();

// The whole report, as it goes to standard output and the log file.
std::string report_text(const Document& document, std::size_t files_converted,
                        std::size_t files_copied);

#endif
