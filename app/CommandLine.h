#pragma once

#include <string>
#include <vector>

// The viewer's command line, read before the program makes any window: -h/--help and
// -V/--version print a text on standard output and end the program, a bad command line
// ends it with one line on standard error, and every other argument is a model's path.
class CommandLine {
public:
    // -1 to go on with files; otherwise the exit status.
    int Parse(int argc, char** argv);

    // How to start the program, with its options.
    static std::string Usage();
    // Usage, then the keys and mouse actions of the main window.
    static std::string Help();
    // The program's name and version, the first line of --version.
    static std::string Version();

    // The models to load, in order.
    std::vector<std::string> files;
};
