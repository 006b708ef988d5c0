#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

// Closes every modal box that comes up while it lives, keeping each box's text, so that
// a test sees the real box and never leaves one open.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&timer, &QTimer::timeout, [this] { CloseActive(); });
        timer.start(10);
    }

    std::vector<std::string> texts;
    std::vector<std::string> titles;
    std::vector<int> buttonCounts;

private:
    void CloseActive() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(box->text().toStdString());
            titles.push_back(box->windowTitle().toStdString());
            buttonCounts.push_back(static_cast<int>(box->buttons().size()));
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer timer;
};
