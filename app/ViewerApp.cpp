#include "ViewerApp.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModelReadAhead.h"
#include "ViewerDlg.h"

// Each load allocates and frees the same large blocks (image pixels, texture storage,
// coordinate arrays). Under glibc's sliding threshold those come from the heap, which then
// grows by about half a megabyte a load with free blocks it does not reuse (one textured
// model loaded 300 times: from 169 to 277 MB, 24 MB of it in use throughout). With a fixed
// threshold they go back to the system when freed. The threshold stays above the blocks
// of up to about 768 KB that the software renderer takes and gives back while it draws a
// large shape: from the heap they are used again, where from the system every frame would
// touch them as new pages (a million-triangle model: 41,000 page faults instead of 22,000
// in the first frame, thousands instead of hundreds in the next ones).
ViewerApp::ViewerApp(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // The first argument is the model's path unless it is one of Qt's options, which the
    // QApplication takes out later; a read ahead of another file then goes unused.
    if (argc >= 2)
        readAhead = ModelReadAhead::Start(ViewerDlg::BaseName(argv[1]));
}

ViewerApp::~ViewerApp() = default;

int ViewerApp::Run(int argc, char** argv) {
    // Without a model the window says how to start the program; so does standard error.
    if (argc < 2)
        std::fputs(CommandLine::Usage().c_str(), stderr);
    ViewerDlg window(std::vector<std::string>(argv, argv + argc), std::move(readAhead));
    Dialog::SetMainWindow(&window);
    window.RunModal();
    Dialog::SetMainWindow(nullptr);
    return 0;
}
