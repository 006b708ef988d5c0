// A window that drags the files named on its command line as local file URLs, as a file
// manager does, once a mouse button is pressed on it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> files) : files(std::move(files)) {
        setWindowTitle(QStringLiteral("Vantiro drag source"));
        resize(120, 120);
    }

protected:
    // Tells the test, which waits for it before it moves the mouse, that the drag begins.
    void mousePressEvent(QMouseEvent*) override {
        std::puts("dragging");
        std::fflush(stdout);
        auto* data = new QMimeData;
        data->setUrls(files);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // And that the window under the mouse takes the drop: a release before it would
        // end the drag without one.
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                std::puts("accepted");
                std::fflush(stdout);
            }
        });
        drag->exec(Qt::CopyAction);
        // And that the drop is over: the window has the files.
        std::puts("dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> files;
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i)
        files.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    DragSource source(files);
    source.move(0, 0);
    source.show();
    return application.exec();
}
