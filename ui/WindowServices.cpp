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

// The text as one line for a terminal: without the line end it may have, and with every
// other control character (a line break or an escape sequence in a file name) shown as '?'.
std::string OneLine(const std::string& text) {
    std::string line = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return line;
}

}  // namespace

void WindowServices::MessageBox(const std::string& text) {
    if (!HasWindows()) {
        WriteConsoleLine(text);
        return;
    }
    // Told on standard error too, for a start from a terminal or a script.
    WriteConsoleLine(OneLine(text));
    // Modal, but blocking no other window: the main window keeps taking dropped files
    // while the box is up (it turns away the rest of its input itself). Placed over the
    // main window as a box owned by it would be.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::WindowModal);
    box.setTextFormat(Qt::PlainText);
    ShortenLongText(box);
    if (const QWidget* owner = Dialog::MainWindow(); owner != nullptr && owner->isVisible()) {
        box.adjustSize();
        box.move(owner->geometry().center() - box.rect().center());
    }
    box.exec();
}

void WindowServices::EndProcess() {
    std::_Exit(HasWindows() ? 255 : 1);
}

void WindowServices::PumpMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WindowServices::WriteConsoleLine(const std::string& text) {
    const std::string program = QCoreApplication::applicationName().toStdString();
    const bool ended = !text.empty() && text.back() == '\n';
    std::fprintf(stderr, "%s%s%s%s", program.c_str(), program.empty() ? "" : ": ", text.c_str(),
                 ended ? "" : "\n");
}

bool WindowServices::HasWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
