#include <QApplication>

#include "ViewerApp.h"

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantiro"));
    QApplication application(argc, argv);
    ViewerApp app;
    return app.Run(argc, argv);
}
