#pragma once

#include <string>

// The options the program answers on its command line before it makes any window:
// --help and --version print a text on standard output and end the program. Every other
// first argument is a model's path.
class CommandLine {
public:
    CommandLine(int argc, char** argv);

    // The text asked for by --help or --version; empty when neither was given.
    std::string Answer() const;

    // How to start the program, with its options.
    static std::string Usage();
    // Usage, then the keys and mouse actions of the main window.
    static std::string Help();
    // The program's name and version.
    static std::string Version();

    std::string option;
};
