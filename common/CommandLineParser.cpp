/*
 * Goes through a command line once, left to right, and sorts each argument into an operand or an
 * option looked up in the list that the program filled beforehand. One convention joins the steps:
 * -1 means go on, and a status of 0 or more ends the parsing and goes straight back to the caller.
 * Options take effect as they are met, so those before a refused argument have already set their
 * flags or run their readers.
 */
#include "CommandLineParser.h"

#include <cstdio>
#include <utility>

namespace {

// What --version tells after the program's name and version.
constexpr const char* copyright =
    "Copyright (C) 2026 The Vantiro developers\n"
    "License MIT <https://spdx.org/licenses/MIT.html>: free to change and redistribute, without warranty.\n";

}  // namespace

CommandLineParser::CommandLineParser(std::string program, std::string help, std::string version)
    : program(std::move(program)), help(std::move(help)), version(std::move(version)) {}

void CommandLineParser::AddFlag(const std::string& name, bool& flag) {
    // The flag's address is kept, so the variable must outlive every later Parse.
    options.push_back({name, &flag, nullptr});
}

void CommandLineParser::AddValue(const std::string& name, ValueReader read) {
    options.push_back({name, nullptr, std::move(read)});
}

int CommandLineParser::Parse(const std::vector<std::string>& arguments) {
    operands.clear();
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and "-" become operands here, as does a second "--", since the first
        // has ended the options.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
            operands.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (const int status = TakeOption(arguments, i); status >= 0)
            return status;
    }
    return -1;
}

int CommandLineParser::TakeOption(const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help")
        return Answer(help);
    if (argument == "-V" || argument == "--version")
        return Answer(version + "\n" + copyright);
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const Option* option = Find(name);
    if (option == nullptr)
        return Refuse("unknown option " + argument);
    if (option->flag != nullptr) {
        if (equals != std::string::npos)
            return Refuse("option " + name + " takes no value");
        *option->flag = true;
        return -1;
    }
    if (equals == std::string::npos && i + 1 == arguments.size())
        return Refuse("option " + name + " needs a value");
    // Advancing i moves Parse's own index past the value, so the 5 of "--size 5" does not become
    // an operand too, and a value may start with '-'. Only the first '=' splits: "--size=a=b"
    // hands over "a=b".
    const std::string wrong = option->read(equals == std::string::npos ? arguments[++i] : argument.substr(equals + 1));
    return wrong.empty() ? -1 : Refuse(wrong);
}

const CommandLineParser::Option* CommandLineParser::Find(const std::string& name) const {
    for (const Option& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

int CommandLineParser::Answer(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // Output to a file or pipe is buffered, so a full disk may show only at this flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int CommandLineParser::ExpectOperands(std::size_t count) const {
    if (operands.size() < count)
        return Refuse("missing file operand");
    if (operands.size() > count)
        return Refuse("extra operand " + operands[count]);
    return -1;
}

void CommandLineParser::Tell(const std::string& text) const {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
}

int CommandLineParser::Refuse(const std::string& text) const {
    Tell(text);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program.c_str());
    return 2;
}
