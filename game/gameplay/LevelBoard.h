// The ground board of a level. Levels differ in size, so each level layout carries its own board:
// the ground the tornado drives on (a renderer, and a box collider the navigation mesh is built
// from) and, in a hidden child node, the same ground cut into tiles as pieces for the end-of-level
// sequences. The gameplay controller adopts the board of the level it loads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/voxel/Fragment.h"

#include <memory>
#include <vector>

namespace Engine {
class Layout;
class Material;
class MeshRenderer;
class Node;
} // namespace Engine

namespace Vorn {

class LevelBoard : public Engine::Component {
public:
    /// The piece template used when the layout sets none.
    static constexpr const char* DEFAULT_PIECE_TEMPLATE = "Templates/CubeFragment";
    /// More tiles than this are a layout mistake (a tile size far too small); the tiles grow instead.
    static constexpr int MAX_PIECES = 4096;

    static void DeclareType(Engine::TypeBuilder<LevelBoard>& t) {
        t.Field("width", &LevelBoard::width)
            .Field("depth", &LevelBoard::depth)
            .Field("thickness", &LevelBoard::thickness)
            .Field("tileSize", &LevelBoard::tileSize)
            .Field("pieceTemplate", &LevelBoard::pieceTemplate)
            .Field("color", &LevelBoard::color);
    }

    /// The ground's renderer (shown during play), or none before creation.
    Engine::MeshRenderer* Renderer() const;
    /// The tiles, in rows along x, row after row along z; all under one hidden node.
    const std::vector<Engine::Handle<Fragment>>& Fragments() const { return fragments_; }
    /// The hidden node holding the tiles.
    Engine::Node* FragmentsNode() const;
    /// Recolours the ground and its tiles (before or after they are built).
    void SetColor(Engine::Color c);
    /// Tiles along x and along z.
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    /// Size on the ground (x, z) and height of the board, centred on its node with its top at y 0.
    float width = 20;
    float depth = 30;
    float thickness = 0.2f;
    /// Edge of one tile; the tiles cover the board exactly (their size adapts to whole counts).
    float tileSize = 1;
    std::shared_ptr<Engine::Layout> pieceTemplate;
    Engine::Color color{0.93f, 0.87f, 0.76f, 1};

protected:
    void OnCreate() override;

private:
    void CheckSizes();
    void BuildGround();
    void BuildPieces();

    Engine::Handle<Engine::MeshRenderer> renderer_;
    Engine::Handle<Engine::Node> fragmentsNode_;
    std::vector<Engine::Handle<Fragment>> fragments_;
    /// One material for every tile, apart from the plain piece material that other pieces share,
    /// so that colouring the tiles colours nothing else.
    std::shared_ptr<Engine::Material> pieceMaterial_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace Vorn
