/*
 * Watches the application's windows from a zero-interval timer, which also fires in the nested
 * event loop of a modal box, records the text of visible message boxes and closes them, and
 * samples progress bars.
 */
#include "WindowWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <cstdio>

WindowWatcher::WindowWatcher(bool echo) : echo(echo) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
    timer.start();
}

void WindowWatcher::Look() {
    if (onLook)
        onLook();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            messages.push_back(box->text().toStdString());
            if (echo)
                std::fprintf(stderr, "message box: %s\n", messages.back().c_str());
            box->done(QMessageBox::Ok);
        } else if (auto* bar = window->findChild<QProgressBar*>()) {
            const Sample sample{window->windowTitle().toStdString(), bar->value()};
            // A sample equal to the last one is dropped, so values 5, 5, 6 leave two entries.
            if (samples.empty() || !(samples.back() == sample))
                samples.push_back(sample);
        }
    }
}
