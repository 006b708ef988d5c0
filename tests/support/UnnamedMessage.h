#pragma once

#include <sstream>
#include <string>

// The first line of a command-line program's standard error that does not start with the
// program's name ("vantiro-render: ..."), up to the usage that may follow the messages;
// empty when every message is named.
inline std::string UnnamedMessage(const std::string& errors, const std::string& program) {
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line) && !line.starts_with("Usage: ");)
        if (!line.starts_with(program + ": "))
            return line;
    return {};
}
