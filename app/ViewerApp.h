#pragma once

#include <memory>

class ModelReadAhead;

// The application: runs the main window modally; the program ends when it closes.
class ViewerApp {
public:
    // Sets the process up as the program needs it (see the source), and starts reading
    // the files of the model named on the command line, before anything else: they are
    // read while the application and its window are set up, and the main window's first
    // load takes the read.
    ViewerApp(int argc, char** argv);
    ~ViewerApp();
    // Needs the QApplication made first. Returns the process's exit status.
    int Run(int argc, char** argv);

private:
    std::unique_ptr<ModelReadAhead> readAhead;
};
