#include "WindowWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>

WindowWatcher::WindowWatcher(bool echo) : closer(echo) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
    timer.start();
}

void WindowWatcher::Look() {
    if (onLook)
        onLook();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMessageBox*>(window) != nullptr)
            continue;
        if (auto* bar = window->findChild<QProgressBar*>()) {
            const Sample sample{window->windowTitle().toStdString(), bar->value()};
            if (samples.empty() || !(samples.back() == sample))
                samples.push_back(sample);
        }
    }
}
