#include "ProgDlg.h"

#include <QProgressBar>
#include <QTimer>
#include <string>

#include "Dialog.h"
#include "WindowServices.h"

namespace {
constexpr int progressTemplate = 129;
constexpr int progressBarId = 1000;
// About 60 pictures a second.
constexpr auto windowInterval = std::chrono::milliseconds(16);
}  // namespace

ProgDlg::ProgDlg() = default;

// A caption that was held back is still given to the window, so that every stage a
// load went through has been on it.
ProgDlg::~ProgDlg() {
    if (window && !captionShown)
        window->SetWindowText(caption);
}

void ProgDlg::Create() {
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

void ProgDlg::CaptionChanged() {
    captionShown = false;
    if (window)
        ShowCaption();
}

void ProgDlg::PumpMessages() {
    if (window) {
        captionGiven = false;
        ShowCaption();
    }
    WindowServices::PumpMessages();
    captionGiven = false;
}

// The bar takes every position at once, so that what it holds is always the object's,
// but paints only when it is time to: the updates it asks for meanwhile are dropped, and
// one paint follows when it is enabled again.
void ProgDlg::Refresh() {
    if (!window)
        return;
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
