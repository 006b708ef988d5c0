/*
 * Watches the whole application from within a test by two routes: an event filter on qApp notes
 * dialog captions as they change, and a 10 ms timer looks for a modal message box, records it and
 * clicks its Ok button. The filter returns false, so watched events still reach their receivers.
 */
#include "LoadWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>

LoadWatcher::LoadWatcher() {
    qApp->installEventFilter(this);
    // The timer also fires in the nested event loop of a modal box, so a box closes while the code
    // that opened it still waits.
    connect(&timer, &QTimer::timeout, this, [this] { CloseBox(); });
    timer.start(10);
}

LoadWatcher::~LoadWatcher() {
    qApp->removeEventFilter(this);
}

// Captions are seen as they are set, so that stages which handle no events show too.
bool LoadWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && qobject_cast<QDialog*>(watched) != nullptr &&
        qobject_cast<QMessageBox*>(watched) == nullptr) {
        const auto* dialog = static_cast<QDialog*>(watched);
        const auto* bar = dialog->findChild<QProgressBar*>();
        captions.push_back({dialog->windowTitle().toStdString(), bar ? bar->maximum() : -1,
                            bar ? bar->value() : -1});
    }
    return false;
}

void LoadWatcher::CloseBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
        return;
    Box seen{box->text().toStdString(), {}};
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != box && window->isVisible())
            seen.windowsOnScreen.push_back(window->windowTitle().toStdString());
    boxes.push_back(seen);
    if (whileBoxOpen)
        whileBoxOpen();
    box->button(QMessageBox::Ok)->click();
}
