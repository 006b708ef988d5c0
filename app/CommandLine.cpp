/*
 * Gives the command line parser ready-made help and version texts, then keeps the operands it
 * found as the models to load. The help joins the usage text to the About box's key list, so a
 * change to either shows there.
 */
#include "CommandLine.h"

#include "AboutDlg.h"
#include "CommandLineParser.h"

int CommandLine::Parse(int argc, char** argv) {
    CommandLineParser parser("vantiro", Help(), Version());
    const int status = parser.Parse(std::vector<std::string>(argv, argv + argc));
    // Copied whatever the status, so files is meant for use only when Parse returns -1.
    files = parser.operands;
    return status;
}

std::string CommandLine::Usage() {
    return "Usage: vantiro [FILE.fsd]...\n"
           "Shows the textured 3-D shape in FILE.fsd, with the texture coordinates in FILE.tx\n"
           "and the image that file names. Several files are loaded one after the other, as\n"
           "dropped files are, and the last one stays. Without a file the window opens empty;\n"
           "shape files dropped on it are loaded one after the other.\n"
           "\n"
           "  -h, --help     show this text and exit\n"
           "  -V, --version  show the version and exit\n"
           "  --             end the options: every argument after it is a file\n";
}

std::string CommandLine::Help() {
    // KeySummary ends in a line break, which keeps the mouse wheel line that follows it on a line
    // of its own.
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
    return "Vantiro " VANTIRO_VERSION;
}
