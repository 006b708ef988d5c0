#pragma once

// The application: runs the main window modally; the program ends when it closes.
class ViewerApp {
public:
    // Sets the process up as the program needs it (see the source).
    ViewerApp();
    // Needs the QApplication made first. Returns the process's exit status.
    int Run(int argc, char** argv);
};
