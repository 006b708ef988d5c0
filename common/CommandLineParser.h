#pragma once

#include <functional>
#include <string>
#include <vector>

// A program's command line read with GNU habits: options and operands in any order,
// "--name VALUE" or "--name=VALUE" for an option's value, -h/--help and -V/--version
// answered wherever they stand, "--" ends the options, and "-" alone is an operand.
// Each program adds its own options, one call each, then parses.
class CommandLineParser {
public:
    // Reads an option's value; returns why it cannot be taken, or an empty text.
    using ValueReader = std::function<std::string(const std::string& value)>;

    // program: the name that every message starts with; help: the text of --help;
    // version: the first line of --version, the program's name and version (GNU's form:
    // the copyright and the licence follow it).
    CommandLineParser(std::string program, std::string help, std::string version);

    // An option without a value: flag is set when it is given.
    void AddFlag(const std::string& name, bool& flag);
    // An option with a value, handed to read.
    void AddValue(const std::string& name, ValueReader read);

    // arguments: the command line, the program's name first. -1 to go on with operands;
    // otherwise the exit status: 0 once --help or --version has been answered on standard
    // output (1 when that output cannot be written), 2 for a bad command line, told on
    // standard error (see Refuse).
    int Parse(const std::vector<std::string>& arguments);
    // The text as a line on standard error, after the program's name.
    void Tell(const std::string& text) const;
    // -1 when there are that many operands; otherwise the missing or the first extra one is
    // refused (see Refuse), and the result is 2.
    int ExpectOperands(std::size_t count) const;
    // A bad command line: the text told in one line on standard error, then where to read
    // the usage, as GNU's programs tell it. Returns 2, the exit status for it.
    int Refuse(const std::string& text) const;

    std::string program;
    std::string help;
    std::string version;
    // The arguments that are no options, in order.
    std::vector<std::string> operands;

private:
    struct Option {
        std::string name;
        bool* flag;
        ValueReader read;
    };

    // 0 or 2 as Parse returns it; -1 when the option was taken and parsing goes on.
    int TakeOption(const std::vector<std::string>& arguments, std::size_t& i);
    const Option* Find(const std::string& name) const;
    static int Answer(const std::string& text);

    std::vector<Option> options;
};
