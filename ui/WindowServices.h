#pragma once

#include <string>

// The desktop services of the viewer's windows (WindowVoice). The header is free of Qt.
class WindowServices {
public:
    // Modal message box with the text as given, one OK button and no caption of ours.
    // Returns once the user has dismissed it. Placed over the main window when there is
    // one, which it does not block.
    static void MessageBox(const std::string& text);

    // Handles every event that is waiting, for every window, then returns; never waits.
    static void PumpMessages();
};
