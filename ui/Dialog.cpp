/*
 * Builds a QDialog from a numbered template: the constructor sets caption, flags and size, then
 * makes each control and places it in pixels scaled from the dialog's font. RunModal and
 * CreateModeless call the virtual OnInitDialog after construction, when a derived class's override
 * can be reached; a modeless window then still needs ShowWindow. Controls with an id are found
 * again through a map. The main window is one pointer shared by all dialogs.
 */
#include "Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "DialogTemplate.h"
#include "Resources.h"

namespace {

// Becomes null by itself when the window is destroyed, so MainWindow() does not return a dangling
// pointer.
QPointer<QWidget> mainWindow;

// Horizontal and vertical dialog base units of a font, as the templates count them.
QSize BaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it: 390 pixels give 15, then 16 / 2 = 8.
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

int Scale(int units, int base, int divisor) {
    // Rounds to the nearest pixel for units from 0 up: 50 units at base 7 and divisor 4 give (350
    // + 2) / 4 = 88, where plain division gives 87.
    return (units * base + divisor / 2) / divisor;
}

}  // namespace

Dialog::Dialog(int templateId, QWidget* parent) : QDialog(parent), templateId(templateId) {
    const DialogTemplate& source = DialogTemplate::Get(templateId);
    setWindowTitle(QString::fromStdString(source.caption));
    ApplyStyle(source.style, source.exStyle);
    // The template's size is that of the client area, as are Qt's resize and setFixedSize; the
    // window frame comes on top.
    const QRect client = MapDialogRect(0, 0, source.width, source.height);
    if (source.style & DialogTemplate::styleSizingBorder)
        resize(client.size());
    else
        setFixedSize(client.size());
    for (const DialogControl& control : source.controls) {
        QWidget* widget = MakeControl(control);
        widget->setGeometry(MapDialogRect(control.x, control.y, control.width, control.height));
        // Controls without an id carry -1 and cannot be looked up. If an id repeats, the last
        // control made is the one found. The map only refers to the widgets; the dialog owns them
        // as their parent.
        if (control.id >= 0)
            controls[control.id] = widget;
    }
}

void Dialog::ApplyStyle(unsigned style, unsigned exStyle) {
    Qt::WindowFlags flags = (exStyle & DialogTemplate::exStyleAppWindow) ? Qt::Window : Qt::Dialog;
    // Turns off Qt's default title bar hints, so that only those added below from the style apply.
    flags |= Qt::CustomizeWindowHint;
    // styleCaption is made of two bits and both must be set; a test for nonzero would also accept
    // a style with just one of them.
    if ((style & DialogTemplate::styleCaption) == DialogTemplate::styleCaption)
        flags |= Qt::WindowTitleHint;
    if (style & DialogTemplate::styleSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & DialogTemplate::styleMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & DialogTemplate::styleMaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);
}

QWidget* Dialog::MakeControl(const DialogControl& control) {
    const QString text = QString::fromStdString(control.text);
    if (control.kind == "defpushbutton") {
        auto* button = new QPushButton(text, this);
        button->setDefault(true);
        // QDialog::Accepted is 1, so a default button with id 1 closes the dialog as OK; with
        // another id it gets no action here.
        if (control.id == QDialog::Accepted)
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        return button;
    }
    if (control.kind == "progress") {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        return bar;
    }
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (control.kind == "icon") {
        const QRect box = MapDialogRect(0, 0, control.width, control.height);
        label->setPixmap(Resources::LoadIcon(control.icon).pixmap(box.size()));
    } else {
        // Keeps tags in a text from being taken for markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    return label;
}

int Dialog::RunModal() {
    // The return value is not used: the dialog runs even if an override returns false.
    OnInitDialog();
    return exec();
}

void Dialog::CreateModeless() {
    OnInitDialog();
}

void Dialog::ShowWindow() {
    show();
    raise();
    activateWindow();
}

// Qt reads "[*]" in a title as the place of its modified-marker and leaves it out; it
// shows a doubled one as "[*]". Bytes that are not UTF-8 (in a file name) show as U+FFFD.
void Dialog::SetWindowText(const std::string& text) {
    setWindowTitle(QString::fromStdString(text).replace(QLatin1String("[*]"),
                                                        QLatin1String("[*][*]")));
}

std::string Dialog::GetWindowText() const {
    // Undoes the doubling of SetWindowText: a[*]b is stored as a[*][*]b and comes back as a[*]b.
    return windowTitle().replace(QLatin1String("[*][*]"), QLatin1String("[*]")).toStdString();
}

void Dialog::SetControlText(int id, const std::string& text) {
    // An unknown id or another kind of control fails both casts, and the call does nothing.
    if (auto* label = qobject_cast<QLabel*>(Control(id)))
        label->setText(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QPushButton*>(Control(id)))
        button->setText(QString::fromStdString(text));
}

QWidget* Dialog::Control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

QRect Dialog::MapDialogRect(int x, int y, int width, int height) const {
    // Measured anew at each call, so the result follows the current font; controls already placed
    // stay where they are.
    const QSize base = BaseUnits(font());
    return QRect(Scale(x, base.width(), 4), Scale(y, base.height(), 8),
                 Scale(width, base.width(), 4), Scale(height, base.height(), 8));
}

void Dialog::SetMainWindow(QWidget* window) {
    mainWindow = window;
}

QWidget* Dialog::MainWindow() {
    return mainWindow;
}

bool Dialog::OnInitDialog() {
    return true;
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which is masked out so that it counts as
    // plain; Shift or Ctrl does not.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // With a push button present, QDialog handles Enter through its default button; without one it
    // would leave the window open.
    if (enter && plain && !findChild<QPushButton*>()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
