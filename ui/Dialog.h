#pragma once

#include <QDialog>
#include <map>
#include <string>

struct DialogControl;

// A dialog window built from one of the templates kept in res/ (caption, size in dialog
// units, style, controls with their ids). Dialog units are converted to pixels from the
// dialog font: a quarter of the average character width across, an eighth of the
// character height down.
class Dialog : public QDialog {
public:
    explicit Dialog(int templateId, QWidget* parent = nullptr);

    // Runs the dialog modally: OnInitDialog first, then until it is closed (OK, Cancel,
    // Enter, Escape, the close box). The result is QDialog's.
    int RunModal();
    // Runs OnInitDialog for a window that is shown later with ShowWindow.
    void CreateModeless();
    void ShowWindow();

    // The caption, shown as it is given.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void SetControlText(int id, const std::string& text);
    // The control with that id, or null.
    QWidget* Control(int id) const;

    // Dialog units to pixels, from this dialog's font.
    QRect MapDialogRect(int x, int y, int width, int height) const;

    // The application's main window, which owns the progress windows and message boxes.
    static void SetMainWindow(QWidget* window);
    static QWidget* MainWindow();

    const int templateId;

protected:
    virtual bool OnInitDialog();
    // Enter closes the dialog as OK when no push button takes it; Escape as Cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyStyle(unsigned style, unsigned exStyle);
    QWidget* MakeControl(const DialogControl& control);

    std::map<int, QWidget*> controls;
};
