#pragma once

#include <sstream>
#include <string>

// The first line of a command-line program's standard error that does not start with the
// program's name ("vantiro-render: ..."), up to the usage that may follow the messages;
// empty when every message is named. The pointer to --help after a bad command line is
// the program's too.
inline std::string UnnamedMessage(const std::string& errors, const std::string& program) {
    const std::string pointer = "Try '" + program + " --help' for more information.";
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line) && !line.starts_with("Usage: ");)
        if (!line.starts_with(program + ": ") && line != pointer)
            return line;
    return {};
}
