#pragma once

#include <string>

#include "Dialog.h"

// The About box (template 100): the icon, the version and the build line (both written
// in at initialisation), and the keys.
class AboutDlg : public Dialog {
public:
    explicit AboutDlg(QWidget* parent = nullptr);

    // "Build: " with the time and the date at which the program was built.
    static std::string BuildLine();
    // The summary of the keys and mouse actions that the box shows, one per line.
    static std::string KeySummary();

protected:
    bool OnInitDialog() override;
};
