#include "Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QImageReader>
#include <QPixmap>

const QJsonObject& Resources::Table() {
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/dialogs.json"));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

std::string Resources::LoadString(int id) {
    return Table()[QStringLiteral("strings")][QString::number(id)].toString().toStdString();
}

// Each file is read in the format its suffix names: finding the format out, as
// QIcon::addFile does, has Qt load every image format plugin it has, about a tenth of the
// time to the first frame.
QIcon Resources::LoadIcon(int id) {
    QIcon icon;
    for (const QJsonValue& file : Table()[QStringLiteral("icons")][QString::number(id)].toArray()) {
        const QString name = file.toString();
        QImageReader reader(QStringLiteral(":/") + name, QFileInfo(name).suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
