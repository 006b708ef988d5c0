#pragma once

#include <QIcon>
#include <QJsonObject>
#include <string>

// The program's resources compiled in from res/: dialog templates, the string table and
// the icons, all described by res/dialogs.json.
class Resources {
public:
    // The whole description, read once.
    static const QJsonObject& Table();
    // String resource id; empty when there is none.
    static std::string LoadString(int id);
    // Icon resource id with every size it is drawn in; null when there is none.
    static QIcon LoadIcon(int id);
};
