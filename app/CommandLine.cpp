/*
 * Keeps the first command-line argument and turns it into the text to print if it is one of the
 * two options. An empty answer means there is nothing to print. Help is the usage text followed by
 * the keys, some of which come from the About box's template.
 */
#include "CommandLine.h"

#include "AboutDlg.h"

CommandLine::CommandLine(int argc, char** argv) {
    // Only argv[1] is looked at, so --help after a path has no effect.
    if (argc >= 2)
        option = argv[1];
}

std::string CommandLine::Answer() const {
    if (option == "--help")
        return Help();
    if (option == "--version")
        return Version();
    return std::string();
}

std::string CommandLine::Usage() {
    return "Usage: vantiro [FILE.fsd]\n"
           "Shows the textured 3-D shape in FILE.fsd, with the texture coordinates in FILE.tx\n"
           "and the image that file names. Without a file the window opens empty; shape files\n"
           "dropped on it are loaded one after the other.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

std::string CommandLine::Help() {
    return Usage() +
           "\n"
           "Keys and mouse:\n" +
           AboutDlg::KeySummary() +
           "mouse wheel - zoom in/out (finer with shift)\n"
           "Home - frame the model\n"
           "F1, Menu or shift+F10 - About Vantiro\n"
           "Escape or Enter - quit\n";
}

std::string CommandLine::Version() {
    return "Vantiro " VANTIRO_VERSION "\n";
}
