/*
 * Turns entries of the resource table's dialogs object into DialogTemplate values. Get reads a
 * template at the first request for its id and keeps it in a static map, so later requests skip
 * the JSON. Missing fields are not reported but become zero, false or empty.
 */
#include "DialogTemplate.h"

#include <QJsonArray>
#include <map>

#include "Resources.h"

namespace {

unsigned StyleWord(const QJsonValue& value) {
    // Reads a string of hexadecimal digits: "00C80000" gives 0x00C80000. A JSON number, or text
    // that does not parse, gives 0.
    return value.toString().toUInt(nullptr, 16);
}

DialogControl ReadControl(const QJsonObject& object) {
    DialogControl control;
    control.kind = object["kind"].toString().toStdString();
    // A missing id becomes -1, because Dialog takes 0 as a real id.
    control.id = object["id"].toInt(-1);
    control.x = object["x"].toInt();
    control.y = object["y"].toInt();
    control.width = object["width"].toInt();
    control.height = object["height"].toInt();
    control.text = object["text"].toString().toStdString();
    control.icon = object["icon"].toInt();
    control.noPrefix = object["noPrefix"].toBool();
    return control;
}

DialogTemplate ReadTemplate(const QJsonObject& object) {
    DialogTemplate result;
    result.caption = object["caption"].toString().toStdString();
    result.width = object["width"].toInt();
    result.height = object["height"].toInt();
    result.style = StyleWord(object["style"]);
    result.exStyle = StyleWord(object["exStyle"]);
    for (const QJsonValue& control : object["controls"].toArray())
        result.controls.push_back(ReadControl(control.toObject()));
    return result;
}

}  // namespace

const DialogTemplate& DialogTemplate::Get(int id) {
    static std::map<int, DialogTemplate> templates;
    auto found = templates.find(id);
    if (found == templates.end()) {
        const QJsonObject all = Resources::Table()["dialogs"].toObject();
        // An unknown id yields an empty object, so a template without caption, size or controls is
        // stored for it.
        found = templates.emplace(id, ReadTemplate(all[QString::number(id)].toObject())).first;
    }
    // Later insertions into a std::map do not move its elements, so references handed out earlier
    // stay valid.
    return found->second;
}
