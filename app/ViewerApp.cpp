#include "ViewerApp.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "ModelLoad.h"
#include "ViewerDlg.h"

// Blocks of 1 MB and more come from the system and go back to it when freed; smaller
// ones come from the heap. Why a fixed threshold of 1 MB:
// - Each load allocates and frees the same large blocks (image pixels, texture storage,
//   coordinate arrays). glibc's default threshold slides up as such blocks are freed, and
//   they then come from the heap, which grows with free blocks it does not reuse: one
//   textured model loaded 300 times went from 169 to 277 MB, 24 MB of it in use.
// - The software renderer takes and gives back blocks of up to about 768 KB while it draws
//   a large shape. From the heap they are used again; from the system, every frame would
//   touch them as new pages (a million-triangle model: 41,000 page faults instead of
//   22,000 in the first frame).
ViewerApp::ViewerApp(std::vector<std::string> files, bool readEarly) : files(std::move(files)) {
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    if (readEarly && !this->files.empty())
        readAhead = ModelLoad::StartRead(this->files.front());
}

ViewerApp::~ViewerApp() = default;

int ViewerApp::Run() {
    // Without a model the window says how to start the program; so does standard error.
    if (files.empty())
        std::fputs(CommandLine::Usage().c_str(), stderr);
    ViewerDlg window(std::move(files), std::move(readAhead));
    Dialog::SetMainWindow(&window);
    window.RunModal();
    Dialog::SetMainWindow(nullptr);
    return 0;
}
