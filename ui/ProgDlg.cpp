#include "ProgDlg.h"

#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <string>

#include "Dialog.h"
#include "WindowServices.h"

namespace {
constexpr int progressTemplate = 129;
constexpr int progressBarId = 1000;
// About 60 pictures a second on a window; two lines a second on the console, and none for
// a load that is over within its first half second.
constexpr auto windowInterval = std::chrono::milliseconds(16);
constexpr auto consoleInterval = std::chrono::milliseconds(500);
}  // namespace

ProgDlg::ProgDlg() = default;

// A caption that was held back is still given to the window, so that every stage a
// load went through has been on it.
ProgDlg::~ProgDlg() {
    if (window && !captionShown)
        window->SetWindowText(caption);
}

void ProgDlg::Create() {
    created = Clock::now();
    if (!WindowServices::HasWindows())
        return;
    QWidget* owner = Dialog::MainWindow();
    window = std::make_unique<Dialog>(progressTemplate, owner);
    window->CreateModeless();
    progressBar = static_cast<QProgressBar*>(window->Control(progressBarId));
    minimum = progressBar->minimum();
    maximum = progressBar->maximum();
    position = progressBar->value();
    caption = window->GetWindowText();
    if (owner)
        window->move(owner->mapToGlobal(QPoint(0, 0)));
}

void ProgDlg::Show() {
    if (window)
        window->ShowWindow();
}

// Range and position behave as a progress bar's: a position outside the range is
// refused, and a range that leaves the position outside resets it to below the minimum.
void ProgDlg::SetRange(int low, int high) {
    minimum = low;
    maximum = std::max(low, high);
    if (position < minimum || position > maximum)
        position = minimum - 1;
    Refresh();
}

void ProgDlg::SetPos(int value) {
    if ((value < minimum || value > maximum) && (minimum != 0 || maximum != 0))
        return;
    position = value;
    Refresh();
}

void ProgDlg::SetStep(int size) {
    step = size;
}

void ProgDlg::StepIt() {
    const int span = maximum - minimum;
    int next = position + step;
    if (next > maximum)
        next = span > 0 ? minimum + (next - minimum) % span : minimum;
    SetPos(next);
}

void ProgDlg::SetWindowText(const std::string& text) {
    caption = text;
    captionShown = false;
    if (window)
        ShowCaption();
    else
        ReportOnConsole();
}

void ProgDlg::PumpMessages() {
    if (window) {
        captionGiven = false;
        ShowCaption();
    }
    WindowServices::PumpMessages();
    captionGiven = false;
}

int ProgDlg::GetPos() const {
    return position;
}

std::string ProgDlg::GetWindowText() const {
    return caption;
}

// The bar takes every position at once, so that what it holds is always the object's,
// but paints only when it is time to: the updates it asks for meanwhile are dropped, and
// one paint follows when it is enabled again.
void ProgDlg::Refresh() {
    if (!window) {
        ReportOnConsole();
        return;
    }
    ShowCaption();
    const bool due = Clock::now() - lastShown >= windowInterval;
    progressBar->setUpdatesEnabled(due);
    if (progressBar->minimum() != minimum || progressBar->maximum() != maximum)
        progressBar->setRange(minimum, maximum);
    progressBar->setValue(position);
    if (due) {
        lastShown = Clock::now();
    } else if (!refreshArmed) {
        refreshArmed = true;
        QTimer::singleShot(windowInterval, window.get(), [this] {
            refreshArmed = false;
            Refresh();
        });
    }
}

// Each caption given to a window makes the window system send events back; a load that
// changes it many times without handling events (a file of many empty objects) would
// queue them by the million. So between two handlings of events the window takes one
// caption, and more only about 60 times a second; the newest one held back is given when
// events are handled next.
void ProgDlg::ShowCaption() {
    const Clock::time_point now = Clock::now();
    if (captionShown || (captionGiven && now - lastCaption < windowInterval))
        return;
    window->SetWindowText(caption);
    captionShown = true;
    captionGiven = true;
    lastCaption = now;
}

void ProgDlg::ReportOnConsole() {
    const Clock::time_point now = Clock::now();
    if (now - created < consoleInterval || now - lastShown < consoleInterval || caption.empty())
        return;
    lastShown = now;
    const int span = maximum - minimum;
    const int percent = span > 0 ? 100 * (position - minimum) / span : 0;
    WindowServices::WriteConsoleLine(caption + " " + std::to_string(percent) + "%");
}
