#include "Resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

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

QIcon Resources::LoadIcon(int id) {
    QIcon icon;
    for (const QJsonValue& file : Table()[QStringLiteral("icons")][QString::number(id)].toArray())
        icon.addFile(QStringLiteral(":/") + file.toString());
    return icon;
}
