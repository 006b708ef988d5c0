#pragma once

#include <string>

// The small set of desktop services that the readers, the view and the windows share.
// The header is free of Qt so that code outside ui/ compiles without it.
// A command-line program makes no QApplication: it has no windows, and what would be
// shown in them goes to standard error.
class WindowServices {
public:
    // Modal message box with the text as given, one OK button and no caption of ours.
    // Returns once the user has dismissed it. Placed over the main window when there is
    // one, which it does not block. The text goes to standard error as a line too (see
    // WriteConsoleLine), its control characters shown as '?'; without windows, only there,
    // as it is.
    static void MessageBox(const std::string& text);

    // Ends the process at once, nothing after it running: with status 255 for the viewer,
    // and 1, the status of every failure, for a command-line program.
    [[noreturn]] static void EndProcess();

    // Handles every event that is waiting, for every window, then returns; never waits.
    static void PumpMessages();

    // Writes the text to standard error as a line, after the program's name (the
    // application's name, when it has one) as every message of a command-line program.
    static void WriteConsoleLine(const std::string& text);

    // True when the process has a QApplication, and so can show windows.
    static bool HasWindows();
};
