#include <QScopeGuard>
#include <cstdio>
#include <new>

#include "FileName.h"
#include "ModelLoad.h"
#include "ShapeAllocator.h"
#include "ViewerDlg.h"

namespace {

std::string Caption(const std::string& displayName, int planes, int points) {
    const char* format = "Object %s consists of %i planes (%i points)";
    const int length = std::snprintf(nullptr, 0, format, displayName.c_str(), planes, points);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, displayName.c_str(), planes, points);
    return text;
}

}  // namespace

// An allocation for what the files hold that cannot be had ends the program as the
// readers' own do.
void ViewerDlg::LoadModel(std::string path) try {
    loading = true;
    const auto loaded = qScopeGuard([this] { loading = false; });
    // The simplified copy and the full frame under way are read from the shape that the
    // load replaces.
    AbandonFullFrame();
    budget.Drop();

    if (!view.LoadModel(shape, path, std::move(startRead)).opened)
        return;

    // A backslash ends a folder in the caption too, as in the paths of other systems.
    SetWindowText(Caption(FileName::Of(path, "/\\"), shape.GetPlaneCount(), shape.GetPointCount()));
} catch (const std::bad_alloc&) {
    ShapeAllocator::Fail();
}
