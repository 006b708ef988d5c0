#include <QApplication>

#include "ViewerApp.h"

int main(int argc, char** argv) {
    ViewerApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantiro"));
    QApplication application(argc, argv);
    return app.Run(argc, argv);
}
