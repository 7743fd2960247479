// Level catalogue, voxel templates, base material and cube meshes.
#include "game/voxel/AssetManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "game/persistence/Profile.h"
#include "game/voxel/CSVReader.h"
#include "game/voxel/VoxBlock.h"
#include "game/voxel/VoxBlockMeshes.h"
#include "game/voxel/VoxFragment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Vorn {

namespace {

struct Catalogue {
    std::vector<std::string> names;
    bool loaded = false;
};

Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        detail::SingletonResets().push_back([] { catalogue = Catalogue{}; });
    }
    return catalogue;
}

std::shared_ptr<Engine::Layout> LoadLayout(const std::string& path) {
    Engine::AssetStore* store = Engine::AssetStore::Current();
    if (store == nullptr) {
        Engine::Log::Error(Engine::Str("Cannot load the template '", path, "': no asset store is running"));
        return nullptr;
    }
    return store->Load<Engine::Layout>(path);
}

/// A mesh whose texture coordinates are all (0, 0).
std::shared_ptr<Engine::Mesh> UntexturedMesh(std::vector<Engine::Vec3> positions,
                                             std::vector<Engine::Vec3> normals,
                                             std::vector<uint32_t> indices) {
    auto mesh = Engine::Mesh::Create();
    const size_t count = positions.size();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::vector<Engine::Vec2>(count));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

} // namespace

std::vector<std::string> AssetManager::ReadLevelColumn(const std::string& text, std::string& error) {
    error.clear();
    std::unordered_map<std::string, int> columns;
    std::vector<std::string> names;
    names.reserve(100);
    int levelColumn = -1;
    CSVReader::LoadFromString(text, [&](int lineIndex, const std::vector<std::string>& line) {
        if (!error.empty()) return;
        if (lineIndex == 0) {
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i].empty()) continue;
                if (!columns.emplace(line[i], static_cast<int>(i)).second) {
                    error = Engine::Str("the column name \"", line[i], "\" repeats");
                    return;
                }
            }
            auto it = columns.find("Level");
            if (it == columns.end()) {
                error = "there is no \"Level\" column";
                return;
            }
            levelColumn = it->second;
            return;
        }
        if (levelColumn >= static_cast<int>(line.size())) {
            error = Engine::Str("line ", lineIndex + 1, " has ", line.size(),
                                " cells, the \"Level\" column is cell ", levelColumn + 1);
            return;
        }
        names.push_back(line[static_cast<size_t>(levelColumn)]);
    });
    // A text without any line has no header either.
    if (error.empty() && levelColumn < 0) error = "there is no \"Level\" column";
    if (!error.empty()) names.clear();
    return names;
}

std::vector<std::string> AssetManager::LoadCsv(const std::string& csvFile) {
    Engine::AssetStore* store = Engine::AssetStore::Current();
    auto text = store ? store->Load<Engine::TextAsset>(csvFile) : nullptr;
    if (text == nullptr) {
        Engine::Log::Error(Engine::Str("Level catalogue '", csvFile, "' could not be loaded; no levels"));
        return {};
    }
    std::string error;
    auto names = ReadLevelColumn(text->text, error);
    if (!error.empty())
        Engine::Log::Error(Engine::Str("Level catalogue '", csvFile, "': ", error, "; no levels"));
    return names;
}

const std::vector<std::string>& AssetManager::LevelList() {
    Catalogue& c = TheCatalogue();
    if (!c.loaded) {
        c.names = LoadCsv(LEVEL_LIST);
        c.loaded = true;
    }
    return c.names;
}

std::string AssetManager::LevelName(int levelNumber) {
    const auto& names = LevelList();
    if (names.empty()) return "";
    const auto n = static_cast<long long>(names.size());
    const long long index = levelNumber < 1 ? 0 : (static_cast<long long>(levelNumber) - 1) % n;
    return names[static_cast<size_t>(index)];
}

std::shared_ptr<Engine::Layout> AssetManager::GetLevel(int levelNumber) {
    if (LevelList().empty()) {
        Engine::Log::Error("The level catalogue names no level; there is no level to load");
        return nullptr;
    }
    return LoadLayout(LEVEL_FOLDER + LevelName(levelNumber));
}

std::shared_ptr<Engine::Layout> AssetManager::GetLevel() {
    Profile* profile = Profile::Instance();
    return GetLevel(profile ? profile->Level() : 1);
}

void AssetManager::OnCreate() {
    LevelList();
    EnsureSetUp();
}

void AssetManager::EnsureSetUp() {
    if (setUp_) return;
    setUp_ = true;
    if (!voxFragment) voxFragment = LoadLayout(DEFAULT_VOX_FRAGMENT);
    if (!voxBlock) voxBlock = LoadLayout(DEFAULT_VOX_BLOCK);
    if (!voxMaterial) voxMaterial = Engine::Material::Create(Engine::Shader::Find(DEFAULT_VOX_SHADER));
    if (!cubeMesh) cubeMesh = MakeUnitCube();
    if (cubeMeshUV.empty()) cubeMeshUV.resize(static_cast<size_t>(cubeMesh->VertexCount()));
    RegisterEngineCopiers();
}

std::shared_ptr<const VoxBlockMeshes> AssetManager::BlockMeshesFor(const VoxModel& model) {
    const auto same = [&model](const VoxModel& m) {
        return m.xm == model.xm && m.xM == model.xM && m.ym == model.ym && m.yM == model.yM &&
               m.zm == model.zm && m.zM == model.zM && m.voxels.size() == model.voxels.size() &&
               std::memcmp(m.voxels.data(), model.voxels.data(), m.voxels.size()) == 0;
    };
    std::erase_if(blockMeshes_, [](const auto& w) { return w.expired(); });
    for (const auto& w : blockMeshes_)
        if (auto existing = w.lock(); existing && same(existing->Model())) return existing;
    auto made = std::make_shared<const VoxBlockMeshes>(model);
    blockMeshes_.push_back(made);
    return made;
}

Prefab* AssetManager::PrefabOf(const std::shared_ptr<Engine::Layout>& layout) {
    if (!layout) return nullptr;
    auto& entry = prefabs_[layout.get()];
    if (!entry.second) {
        if (!holder_) holder_ = GetNode()->GetWorld()->CreateInactiveNode("Templates", GetNode());
        entry.first = layout;
        entry.second = std::make_unique<Prefab>(layout, holder_.Get());
    }
    return entry.second.get();
}

VoxFragment* AssetManager::NewVoxFragment(Engine::Node* transform, bool active) {
    EnsureSetUp();
    if (fragmentPrefab_ == nullptr || fragmentPrefab_->Layout() != voxFragment)
        fragmentPrefab_ = PrefabOf(voxFragment);
    return fragmentPrefab_ ? fragmentPrefab_->InstantiateAs<VoxFragment>(transform, active) : nullptr;
}

VoxBlock* AssetManager::NewVoxBlock(Engine::Node* transform, bool active) {
    EnsureSetUp();
    if (blockPrefab_ == nullptr || blockPrefab_->Layout() != voxBlock) blockPrefab_ = PrefabOf(voxBlock);
    return blockPrefab_ ? blockPrefab_->InstantiateAs<VoxBlock>(transform, active) : nullptr;
}

std::shared_ptr<Engine::Mesh> AssetManager::NewCubeMesh(int color) {
    EnsureSetUp();
    auto mesh = Engine::Mesh::Create();
    mesh->SetVertices(cubeMesh->Vertices());
    mesh->SetNormals(cubeMesh->Normals());
    cubeMeshUV.assign(static_cast<size_t>(cubeMesh->VertexCount()),
                      Engine::Vec2((static_cast<float>(color) - 0.5f) * 0.00390625f, 0.5f));
    mesh->SetUV(cubeMeshUV);
    mesh->SetTriangles(cubeMesh->Triangles());
    return mesh;
}

const std::shared_ptr<Engine::Mesh>& AssetManager::CubeMesh(int color) {
    auto& slot = cubeMeshes_[static_cast<size_t>(std::clamp(color, 0, 255))];
    if (!slot) slot = NewCubeMesh(color);
    return slot;
}

const std::shared_ptr<Engine::Mesh>& AssetManager::SphereMesh() {
    if (!sphereMesh_) sphereMesh_ = MakeUnitSphere();
    return sphereMesh_;
}

const std::shared_ptr<Engine::Material>& AssetManager::PieceMaterial() {
    if (!pieceMaterial_) {
        EnsureSetUp();
        pieceMaterial_ = Engine::Material::Create(voxMaterial ? voxMaterial->GetShader() : nullptr);
    }
    return pieceMaterial_;
}

std::shared_ptr<Engine::Mesh> AssetManager::MakeUnitSphere(int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    std::vector<Engine::Vec3> positions, normals;
    std::vector<uint32_t> indices;
    for (int i = 0; i <= stacks; ++i) {
        const float polar = Engine::PI * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float azimuth = 2 * Engine::PI * static_cast<float>(j) / static_cast<float>(slices);
            const Engine::Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                 std::sin(polar) * std::sin(azimuth)};
            normals.push_back(n);
            positions.push_back(n * 0.5f);
        }
    }
    const auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(stacks); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            const uint32_t a = i * row + j, b = a + row;
            // Seen from outside, (a, a + 1, b) and (a + 1, b + 1, b) turn counter-clockwise.
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return UntexturedMesh(std::move(positions), std::move(normals), std::move(indices));
}

std::shared_ptr<Engine::Mesh> AssetManager::MakeUnitCube() {
    struct Face {
        Engine::Vec3 normal, u, v;
    };
    // u x v points along the normal, so each quad (0, 1, 2), (0, 2, 3) is counter-clockwise from outside.
    static constexpr Face FACES[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    std::vector<Engine::Vec3> positions, normals;
    std::vector<uint32_t> indices;
    for (const Face& f : FACES) {
        const auto base = static_cast<uint32_t>(positions.size());
        const Engine::Vec3 c = f.normal * 0.5f;
        positions.push_back(c - f.u * 0.5f - f.v * 0.5f);
        positions.push_back(c + f.u * 0.5f - f.v * 0.5f);
        positions.push_back(c + f.u * 0.5f + f.v * 0.5f);
        positions.push_back(c - f.u * 0.5f + f.v * 0.5f);
        for (int i = 0; i < 4; ++i)
            normals.push_back(f.normal);
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return UntexturedMesh(std::move(positions), std::move(normals), std::move(indices));
}

} // namespace Vorn
