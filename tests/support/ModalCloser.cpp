/*
 * A zero-interval timer looks for an active modal QMessageBox, records what it shows and clicks
 * its OK button, so that code blocked in the box's own event loop returns.
 */
#include "ModalCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

ModalCloser::ModalCloser(bool echo) : echo(echo) {
    QObject::connect(&timer, &QTimer::timeout, [this] { CloseOpenBox(); });
    timer.start(0);
}

std::vector<std::string> ModalCloser::Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes)
        texts.push_back(box.text);
    return texts;
}

void ModalCloser::CloseOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no modal window, or one of another class, the cast gives null, so other modal dialogs
    // stay open.
    if (box == nullptr)
        return;
    Box seen{box->text().toStdString(), box->windowTitle().toStdString(),
             static_cast<int>(box->buttons().size()), {}};
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != box && window->isVisible())
            seen.windowsOnScreen.push_back(window->windowTitle().toStdString());
    boxes.push_back(seen);
    if (echo)
        std::fprintf(stderr, "message box: %s\n", seen.text.c_str());
    // The record is stored by now, so the hook can already read boxes.back().
    if (whileOpen)
        whileOpen();
    box->button(QMessageBox::Ok)->click();
}
