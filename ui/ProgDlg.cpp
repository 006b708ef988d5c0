#include "ProgDlg.h"

#include <QProgressBar>

#include "Dialog.h"
#include "WindowServices.h"

namespace {
constexpr int progressTemplate = 129;
constexpr int progressBarId = 1000;
}  // namespace

ProgDlg::ProgDlg() = default;

ProgDlg::~ProgDlg() = default;

void ProgDlg::Create() {
    QWidget* owner = Dialog::MainWindow();
    window = std::make_unique<Dialog>(progressTemplate, owner);
    window->CreateModeless();
    progressBar = static_cast<QProgressBar*>(window->Control(progressBarId));
    if (owner)
        window->move(owner->mapToGlobal(QPoint(0, 0)));
}

void ProgDlg::Show() {
    window->ShowWindow();
}

void ProgDlg::SetRange(int minimum, int maximum) {
    progressBar->setRange(minimum, maximum);
}

void ProgDlg::SetPos(int position) {
    progressBar->setValue(position);
}

void ProgDlg::SetStep(int size) {
    step = size;
}

void ProgDlg::StepIt() {
    const int minimum = progressBar->minimum();
    const int span = progressBar->maximum() - minimum;
    int position = progressBar->value() + step;
    if (position > progressBar->maximum())
        position = span > 0 ? minimum + (position - minimum) % span : minimum;
    progressBar->setValue(position);
}

void ProgDlg::SetWindowText(const std::string& text) {
    window->SetWindowText(text);
}

void ProgDlg::PumpMessages() {
    WindowServices::PumpMessages();
}

int ProgDlg::GetPos() const {
    return progressBar->value();
}

std::string ProgDlg::GetWindowText() const {
    return window->GetWindowText();
}
