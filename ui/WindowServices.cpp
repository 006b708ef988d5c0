#include "WindowServices.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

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

void WindowServices::PumpMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
