/*
 * Records what windows show, by polling and by filtering events. The timer calls Look, which
 * samples visible windows with a progress bar, while the event filter on the application catches
 * title changes of dialogs as they are delivered. Both leave message boxes out, and neither alters
 * what it watches.
 */
#include "WindowWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>

WindowWatcher::WindowWatcher(bool echo) : closer(echo) {
    qApp->installEventFilter(this);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
    timer.start();
}

WindowWatcher::~WindowWatcher() {
    qApp->removeEventFilter(this);
}

void WindowWatcher::Look() {
    if (onLook)
        onLook();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMessageBox*>(window) != nullptr)
            continue;
        if (auto* bar = window->findChild<QProgressBar*>()) {
            const Sample sample{window->windowTitle().toStdString(), bar->value()};
            // Compared with the latest sample only: positions 10, 10, 20, 10 under one caption are
            // recorded as 10, 20, 10.
            if (samples.empty() || !(samples.back() == sample))
                samples.push_back(sample);
        }
    }
}

bool WindowWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && qobject_cast<QDialog*>(watched) != nullptr &&
        qobject_cast<QMessageBox*>(watched) == nullptr) {
        const auto* dialog = static_cast<QDialog*>(watched);
        const auto* bar = dialog->findChild<QProgressBar*>();
        captions.push_back({dialog->windowTitle().toStdString(), bar ? bar->maximum() : -1,
                            bar ? bar->value() : -1});
    }
    // False lets the event go on to its receiver.
    return false;
}
