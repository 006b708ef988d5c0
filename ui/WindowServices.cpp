#include "WindowServices.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdlib>

#include "Dialog.h"

void WindowServices::MessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text),
                    QMessageBox::Ok, Dialog::MainWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WindowServices::EndProcess() {
    std::_Exit(255);
}

void WindowServices::PumpMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
