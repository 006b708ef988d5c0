/*
 * Maps extensions to Qt's format names through one table. Find and List both ask Qt at each call
 * whether it can write a format, so the names listed are those accepted.
 */
#include "PictureFormat.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

struct Known {
    const char* name;
    const char* qtFormat;
};

// Names may share a format: "jpg" and "jpeg" both give "jpeg". List keeps this order.
constexpr Known known[] = {
    {"png", "png"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"bmp", "bmp"},
    {"ppm", "ppm"}, {"webp", "webp"}, {"tif", "tiff"}, {"tiff", "tiff"},
};

// Asked of the one format: Qt then loads only its plugin, not every image plugin there is.
bool Writable(const Known& format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, format.qtFormat).canWrite();
}

}  // namespace

std::string PictureFormat::Find(const std::string& name) {
    for (const Known& format : known)
        if (name == format.name && Writable(format))
            return format.qtFormat;
    return {};
}

std::string PictureFormat::List(const std::string& prefix) {
    std::string list;
    for (const Known& format : known)
        if (Writable(format))
            list += (list.empty() ? "" : ", ") + prefix + format.name;
    return list;
}
