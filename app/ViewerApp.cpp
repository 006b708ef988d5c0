#include "ViewerApp.h"

#include <string>
#include <vector>

#include "ViewerDlg.h"

int ViewerApp::Run(int argc, char** argv) {
    ViewerDlg window(std::vector<std::string>(argv, argv + argc));
    Dialog::SetMainWindow(&window);
    window.RunModal();
    Dialog::SetMainWindow(nullptr);
    return 0;
}
