#pragma once

#include <assimp/Importer.hpp>
#include <assimp/matrix4x4.h>
#include <string>
#include <vector>

class Progress;
struct aiMesh;
struct aiScene;

// A model of any format that Assimp's importers read, the importer chosen as Assimp
// chooses it, with every mesh of the scene where its nodes place it: what an import
// writes as one FST shape.
class ImportSource {
public:
    // A mesh as one node holds it, with the transform from the mesh to the scene.
    struct Instance {
        const aiMesh* mesh;
        aiMatrix4x4 transform;
    };

    // Reads the file that path names; false, with Assimp's message on standard error,
    // when it cannot be read. progress tells the importer's steps.
    bool Load(const std::string& path, Progress& progress);
    // The texture that material names for its diffuse or base colour, as the scene names
    // it; empty when it names none.
    std::string TextureReference(unsigned material) const;
    // Whether the mesh has texture positions and its material names a texture.
    bool HasTexture(const aiMesh& mesh) const;
    // What the scene holds that FST cannot hold, for a message ("normals, animation");
    // empty when there is nothing.
    std::string Dropped() const;

    // Every mesh of every node, in the order of the nodes, depth first.
    std::vector<Instance> instances;
    // The materials, each once, of the meshes with texture positions whose material
    // names a texture, in the order of the materials.
    std::vector<unsigned> texturedMaterials;
    const aiScene* scene = nullptr;

private:
    void CollectInstances();
    void CollectTexturedMaterials();

    Assimp::Importer importer;
};
