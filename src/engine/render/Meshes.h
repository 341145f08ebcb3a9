#pragma once
// Procedural meshes. Sizes are metres. Primitives are centred on the origin unless noted.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

enum class Axis { X, Y, Z };

class Meshes {
 public:
  static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.f));
  // Capped cylinder along axis, centred.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16, Axis axis = Axis::Y);
  // Ramp: full height at -Z, zero at +Z; base size.x by size.z on y = 0.
  static std::shared_ptr<Mesh> Wedge(const glm::vec3& size = glm::vec3(1.f));
  // Horizontal, facing +Y, uv 0..1 over the plane (scale them with the texture scale).
  static std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int subdivisions = 1);
  // Vertical quad facing -Z (toward a camera looking along +Z); flares and billboards.
  static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
  // Apex at +height on the axis, base at 0.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 16, Axis axis = Axis::Y);
  // The triangles of a mesh sorted into square cells of the XZ plane by their centres, a mesh
  // per cell that holds any, so each can be culled and lit on its own. Cells are `cell` wide
  // with edges on multiples of it; the `cellsEachSide` cells either side of the origin on each
  // axis are kept apart and whatever lies beyond joins the outermost cell.
  static std::vector<std::shared_ptr<Mesh>> Cells(const Mesh& mesh, float cell, int cellsEachSide);
  // The same for the mesh that appending these (all with the same channels) in this order
  // would make, without making it: each cell holds the first one's triangles there, then the
  // next one's.
  // `keys`, if given, receives each cell's place on the grid (row along Z, then column), so
  // the cells of two meshes cut on one grid can be paired.
  static std::vector<std::shared_ptr<Mesh>> Cells(const std::vector<const Mesh*>& parts, float cell, int cellsEachSide,
                                                  std::vector<int>* keys = nullptr);
  // A cheap stand-in of a solid mesh for the shadow pass: the mesh's top seen from above,
  // sampled on a grid of `columns` across X by `rows` along Z over its box, as one sheet, with
  // walls round its edge down to the mesh's underside. Between the samples the sheet runs
  // straight: over a rounded or flat top it lies just inside the mesh, so it never shades the
  // mesh's own surface; over an inner corner (a windscreen's foot on a bonnet) it cuts across,
  // at most the rise within one square above it. A grid square is left out where a corner's
  // vertical line misses the mesh. Positions only, both sides meant to be drawn (the shadow
  // pass culls nothing).
  static std::shared_ptr<Mesh> Relief(const Mesh& mesh, int columns, int rows);
};

}  // namespace engine
