#pragma once

#include <string>
#include <vector>

// One control of a dialog template; positions and sizes in dialog units.
struct DialogControl {
    std::string kind;  // "static", "icon", "defpushbutton", "progress"
    int id = -1;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    int icon = 0;
    bool noPrefix = false;
};

// A dialog template of res/dialogs.json: caption, size in dialog units, window styles
// (with the values and bits of the templates' own style words) and controls.
class DialogTemplate {
public:
    static constexpr unsigned styleCaption = 0x00C00000;
    static constexpr unsigned styleSysMenu = 0x00080000;
    static constexpr unsigned styleSizingBorder = 0x00040000;
    static constexpr unsigned styleMinimizeBox = 0x00020000;
    static constexpr unsigned styleMaximizeBox = 0x00010000;
    static constexpr unsigned exStyleAppWindow = 0x00040000;

    // The template with that number, read from the resources once.
    static const DialogTemplate& Get(int id);

    std::string caption;
    int width = 0;
    int height = 0;
    unsigned style = 0;
    unsigned exStyle = 0;
    std::vector<DialogControl> controls;
};
