#include "LoadWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>

LoadWatcher::LoadWatcher() {
    qApp->installEventFilter(this);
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
