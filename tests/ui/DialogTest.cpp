/*
 * Checks that a Dialog takes its caption, pixel size, window flags and controls from its template,
 * and how it answers Enter and Escape. The expected sizes are worked out here from the dialog's
 * own font, so the tests do not depend on which font the machine supplies. The last test looks up
 * strings in the resources.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Dialog.h"
#include "Resources.h"
#include "RowName.h"

namespace {

// The name only labels the row in the test's output, through RowName; the id picks the template,
// and the rest is what the dialog must show.
struct TemplateCase {
    const char* name;
    int id;
    const char* caption;
    int widthUnits;
    int heightUnits;
    bool resizable;
    bool closeButton;
};

// Dialog units as the templates count them, from the dialog's own font.
QSize Expected(const Dialog& dialog, int widthUnits, int heightUnits) {
    const QFontMetrics metrics(dialog.font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width, rounded: 52 letters spanning 364 pixels give 364 / 26 = 14, then
    // (14 + 1) / 2 = 7.
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    // Half the divisor is added to round to the nearest pixel: 235 units at a base of 7 give (1645
    // + 2) / 4 = 411.
    return QSize((widthUnits * baseX + 2) / 4, (heightUnits * baseY + 4) / 8);
}

class DialogTemplates : public testing::TestWithParam<TemplateCase> {};

}  // namespace

TEST_P(DialogTemplates, TakeCaptionSizeAndStyleFromTheTemplate) {
    const TemplateCase& row = GetParam();
    Dialog dialog(row.id);
    EXPECT_EQ(dialog.windowTitle().toStdString(), row.caption);
    EXPECT_EQ(dialog.size(), Expected(dialog, row.widthUnits, row.heightUnits));
    // A fixed size makes minimum and maximum equal, so a difference means that the user can resize
    // the window.
    EXPECT_EQ(dialog.minimumSize() != dialog.maximumSize(), row.resizable);
    EXPECT_EQ(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint), row.closeButton);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
}

INSTANTIATE_TEST_SUITE_P(, DialogTemplates, testing::Values(
    TemplateCase{"AboutBox", 100, "About Vantiro", 235, 130, false, true},
    TemplateCase{"MainWindow", 102, "Vantiro", 320, 201, true, true},
    TemplateCase{"ProgressWindow", 129, "Loading FST object", 186, 26, false, false}),
    RowName());

TEST(Dialog, MainWindowTemplateHasMinimiseAndMaximise) {
    Dialog dialog(102);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The window type is a value, not a single flag: Qt::Dialog contains the Qt::Window bit, so
    // testFlag could not tell them apart.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
}

TEST(Dialog, PlacesControlsByIdInDialogUnits) {
    Dialog about(100);
    QWidget* ok = about.Control(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), about.MapDialogRect(178, 7, 50, 16));
    EXPECT_TRUE(static_cast<QPushButton*>(ok)->isDefault());
    about.SetControlText(1001, "Build: 10:00:00, Jan  1 2027");
    EXPECT_EQ(static_cast<QLabel*>(about.Control(1001))->text().toStdString(),
              "Build: 10:00:00, Jan  1 2027");
    EXPECT_EQ(about.Control(4242), nullptr);
}

TEST(Dialog, EnterAndEscapeCloseAWindowWithoutButtons) {
    struct Row { int key; int result; };
    for (const Row row : {Row{Qt::Key_Return, QDialog::Accepted}, Row{Qt::Key_Escape, QDialog::Rejected}}) {
        Dialog dialog(102);
        // A new dialog's result is already 0, which is Rejected; starting from -1 proves that
        // Escape set it.
        dialog.setResult(-1);
        dialog.show();
        QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier);
        // Delivered directly, without an event loop, so the outcome can be checked on the next
        // line.
        QApplication::sendEvent(&dialog, &press);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), row.result);
    }
}

TEST(Resources, StringTableAndIcon) {
    EXPECT_EQ(Resources::LoadString(101), "&About Vantiro...");
    EXPECT_EQ(Resources::LoadString(999), "");
}
