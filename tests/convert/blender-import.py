# Imports one .glb, .gltf, .obj, .ply or .stl file into an empty Blender scene and prints, as
# one JSON line after "IMPORTED ", what Blender made of it: per mesh its vertex and face
# counts, the distinct texture positions of its active UV layer, and the images its
# materials use.
#   blender -b --factory-startup --python blender-import.py -- FILE
import json
import sys

import bpy
import numpy

# Debian 12's Blender 3.4 glTF importer still uses numpy.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

path = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
extension = path.rsplit(".", 1)[-1].lower()
if extension in ("glb", "gltf"):
    bpy.ops.import_scene.gltf(filepath=path)
elif extension == "obj":
    bpy.ops.wm.obj_import(filepath=path)
elif extension == "stl":
    bpy.ops.import_mesh.stl(filepath=path)
else:
    bpy.ops.import_mesh.ply(filepath=path)

meshes = []
for item in bpy.data.objects:
    if item.type != "MESH":
        continue
    mesh = item.data
    layer = mesh.uv_layers.active
    uvs = sorted({(round(d.uv[0], 5), round(d.uv[1], 5)) for d in layer.data}) if layer else []
    images = sorted({node.image.name for material in mesh.materials if material and material.use_nodes
                     for node in material.node_tree.nodes if node.type == "TEX_IMAGE" and node.image})
    meshes.append({"vertices": len(mesh.vertices), "faces": len(mesh.polygons), "uvs": uvs, "images": images})
print("IMPORTED " + json.dumps(meshes))
