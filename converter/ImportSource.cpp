/*
 * Reads a model file through Assimp and flattens its node tree into a list of placed meshes. Load
 * keeps the scene, then fills instances, from which the textured materials are gathered, so those
 * two steps keep their order. The other methods read the kept scene and need a Load that returned
 * true. The importer owns the scene: the mesh pointers in instances hold only while this object
 * lives and reads no other file.
 */
#include "ImportSource.h"

#include <algorithm>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cstdio>
#include <utility>

#include "Progress.h"

namespace {

// The importer's steps on the progress window, the events handled at each.
class ReadProgress : public Assimp::ProgressHandler {
public:
    explicit ReadProgress(Progress& progress) : progress(progress) {}

    bool Update(float percentage) override {
        // A negative percentage, Assimp's default argument, leaves the position as it is, while
        // the events are still handled. 0.5 becomes 50, and anything above 1 is held at 100.
        if (percentage >= 0.0f)
            progress.SetPos(static_cast<int>(std::min(percentage, 1.0f) * 100.0f));
        progress.PumpMessages();
        // False would ask Assimp to abort the import.
        return true;
    }

private:
    Progress& progress;
};

bool MeshHas(const aiScene& scene, bool (*has)(const aiMesh&)) {
    return std::any_of(scene.mMeshes, scene.mMeshes + scene.mNumMeshes, [&](const aiMesh* m) { return has(*m); });
}

bool HasNormals(const aiMesh& mesh) {
    return mesh.HasNormals();
}

bool HasColours(const aiMesh& mesh) {
    return mesh.GetNumColorChannels() > 0;
}

bool HasSecondTexturePositions(const aiMesh& mesh) {
    return mesh.GetNumUVChannels() > 1;
}

// Bones or morph targets count even where the scene has no animation that moves them.
bool IsAnimated(const aiMesh& mesh) {
    return mesh.HasBones() || mesh.mNumAnimMeshes > 0;
}

}  // namespace

// Without post-processing: the importers' polygons stay polygons, and the points are
// joined by the import itself, by place alone. A scene that Assimp's own checks refuse
// is refused, as it cannot be walked safely.
bool ImportSource::Load(const std::string& path, Progress& progress) {
    importer.SetProgressHandler(new ReadProgress(progress));  // the importer owns it
    scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        std::fprintf(stderr, "vantiro-convert: cannot read the model %s: %s\n", path.c_str(),
                     scene == nullptr ? importer.GetErrorString() : "it holds no scene");
        return false;
    }
    CollectInstances();
    CollectTexturedMaterials();
    return true;
}

std::string ImportSource::TextureReference(unsigned material) const {
    aiString reference;
    // The diffuse texture goes before the base colour; an empty name counts as none and lets the
    // next type be tried.
    for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
        if (scene->mMaterials[material]->GetTexture(type, 0, &reference) == aiReturn_SUCCESS && reference.length > 0)
            return reference.C_Str();
    return {};
}

bool ImportSource::HasTexture(const aiMesh& mesh) const {
    return mesh.HasTextureCoords(0) && !TextureReference(mesh.mMaterialIndex).empty();
}

std::string ImportSource::Dropped() const {
    const std::pair<bool, const char*> parts[] = {
        {MeshHas(*scene, HasNormals), "normals"},
        {MeshHas(*scene, HasColours), "colours of vertices"},
        {MeshHas(*scene, HasSecondTexturePositions), "a second set of texture positions"},
        {scene->HasAnimations() || MeshHas(*scene, IsAnimated), "animation"},
        {scene->HasLights(), "lights"},
        {scene->HasCameras(), "cameras"},
    };
    std::string list;
    for (const auto& [present, name] : parts)
        if (present)
            list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Depth first with a stack of its own, as a file can nest its nodes deeply; each node's
// transform taken onto its parent's.
void ImportSource::CollectInstances() {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene->mRootNode, scene->mRootNode->mTransformation}};
    while (!pending.empty()) {
        // A copy, not a reference, as pop_back destroys the entry.
        const auto [node, transform] = pending.back();
        pending.pop_back();
        // A mesh that several nodes name gets an instance for each of them.
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            instances.push_back({scene->mMeshes[node->mMeshes[i]], transform});
        // Pushed last to first, so that the first child is popped next: of children A and B, A and
        // all below it come out before B. The parent's matrix stands on the left, so a point goes
        // through the child's transform first.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            pending.emplace_back(node->mChildren[i], transform * node->mChildren[i]->mTransformation);
    }
}

void ImportSource::CollectTexturedMaterials() {
    for (const Instance& instance : instances) {
        const unsigned material = instance.mesh->mMaterialIndex;
        // Meshes with materials 5, 2 and 5 leave 5, 2 here, and 2, 5 after the sort.
        if (HasTexture(*instance.mesh) &&
            std::find(texturedMaterials.begin(), texturedMaterials.end(), material) == texturedMaterials.end())
            texturedMaterials.push_back(material);
    }
    std::sort(texturedMaterials.begin(), texturedMaterials.end());
}
