#pragma once

#include <memory>
#include <string>
#include <vector>

class ModelRead;

// The application: runs the main window modally; the program ends when it closes.
class ViewerApp {
public:
    // Sets the process up as the program needs it (see the source), and starts reading
    // the files of the first model to load, before anything else: they are read while the
    // application and its window are set up, and the main window's first load takes the
    // read. files: the models to load one after the other, as the command line names them;
    // without readEarly the first load reads them itself.
    explicit ViewerApp(std::vector<std::string> files = {}, bool readEarly = true);
    ~ViewerApp();
    // Needs the QApplication made first. Returns the process's exit status.
    int Run();

private:
    std::vector<std::string> files;
    std::unique_ptr<ModelRead> readAhead;
};
