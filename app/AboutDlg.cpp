/*
 * Fills in the two About box lines that depend on the build, and shares the box's key list so that
 * the command line's help shows the same text.
 */
#include "AboutDlg.h"

#include "DialogTemplate.h"

namespace {
constexpr int aboutTemplate = 100;
constexpr int buildLineId = 1001;
constexpr int versionLineId = 1002;
}  // namespace

AboutDlg::AboutDlg(QWidget* parent) : Dialog(aboutTemplate, parent) {}

std::string AboutDlg::BuildLine() {
    return std::string("Build: ") + __TIME__ + ", " + __DATE__;
}

std::string AboutDlg::KeySummary() {
    // The key list is taken by position, as the template's last control: a control added after it
    // would replace this text here and in the help.
    return DialogTemplate::Get(aboutTemplate).controls.back().text + "\n";
}

bool AboutDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetControlText(versionLineId, "Vantiro Version " VANTIRO_VERSION);
    SetControlText(buildLineId, BuildLine());
    return true;
}
