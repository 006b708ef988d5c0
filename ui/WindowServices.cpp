#include "WindowServices.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "Dialog.h"

namespace {

// No screen shows more of a text than this; laying out megabytes of it (a file name read
// from a file, say) would hold the program up for minutes.
constexpr qsizetype longestShownText = 4000;

// A longer text is shown by its start in place of the box's own label, which keeps the
// whole text, hidden, as the box's text.
void ShortenLongText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (label == nullptr || grid == nullptr || label->text().size() <= longestShownText)
        return;
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    auto* shown = new QLabel(label->text().left(longestShownText) + QChar(0x2026), &box);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    label->hide();
    grid->addWidget(shown, row, column, rows, columns);
}

}  // namespace

void WindowServices::MessageBox(const std::string& text) {
    if (!HasWindows()) {
        const bool ended = !text.empty() && text.back() == '\n';
        std::fprintf(stderr, "%s%s", text.c_str(), ended ? "" : "\n");
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text),
                    QMessageBox::Ok, Dialog::MainWindow());
    box.setTextFormat(Qt::PlainText);
    ShortenLongText(box);
    box.exec();
}

void WindowServices::EndProcess() {
    std::_Exit(255);
}

void WindowServices::PumpMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WindowServices::HasWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
