#pragma once

#include <memory>

class FsdPrefetch;
class TexCoordPrefetch;
class ViewerDlg;

// The application: runs the main window modally; the program ends when it closes.
class ViewerApp {
public:
    // Sets the process up as the program needs it (see the source), and starts reading
    // the files of the model named on the command line, before anything else: they are
    // read while the application and its window are set up.
    ViewerApp(int argc, char** argv);
    ~ViewerApp();
    // Needs the QApplication made first. Returns the process's exit status.
    int Run(int argc, char** argv);
    // Gives the main window's shape what has been read ahead for it.
    void HandOver(ViewerDlg& window);

private:
    std::unique_ptr<FsdPrefetch> shapeRead;
    std::unique_ptr<TexCoordPrefetch> texCoordsRead;
};
