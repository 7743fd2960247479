// The follow camera over the shipped boards: the frame shows the board, with no more than a thin
// margin of the ground around it, and the tornado, foot and funnel, stays in view. At the board's
// two near corners both cannot hold with a camera looking down at 45 degrees (the frame narrows
// towards its bottom edge, where the tornado then is), nor at the far and side edges (the funnel
// rises above the board's far edge in the frame and needs room from its sides): there the tornado
// wins and the ground shown is bounded.
#include "game/presentation/GroundFraming.h"
#include "game/voxel/AssetManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::Vec3;
using Vorn::FrameShape;
using Vorn::GroundRect;

nlohmann::json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(VORN_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return in ? nlohmann::json::parse(in) : nlohmann::json{};
}

std::string ReadText(const std::string& relative) {
    std::ifstream in(std::string(VORN_ASSETS_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The first node (depth first) for which `match` holds, or null.
template <class Match> const nlohmann::json* FindNode(const nlohmann::json& node, const Match& match) {
    if (match(node)) return &node;
    if (node.contains("nodes"))
        for (const auto& child : node["nodes"])
            if (const auto* hit = FindNode(child, match)) return hit;
    if (node.contains("children"))
        for (const auto& child : node["children"])
            if (const auto* hit = FindNode(child, match)) return hit;
    return nullptr;
}

Vec3 Vec(const nlohmann::json& node, const char* key) {
    if (!node.contains(key)) return {};
    const auto& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

/// The gameplay camera as the screen ships it, for a frame of `aspect` (width over height), and
/// how tall the tornado it follows stands (the top of its funnel's shell over its foot).
struct ShippedCamera {
    Vec3 offset; // from the rig
    FrameShape shape;
    float tornadoHeight = 0;
};

ShippedCamera GameplayCamera(float aspect) {
    const nlohmann::json scene = ReadJson("Scenes/Gameplay.json");
    const auto* node =
        FindNode(scene, [](const nlohmann::json& n) { return n.value("name", "") == "Main Camera"; });
    EXPECT_NE(node, nullptr);
    if (node == nullptr) return {};
    float fov = 60;
    for (const auto& c : (*node)["components"])
        if (c.value("type", "") == "Camera") fov = c.value("fieldOfView", 60.0f);
    const Engine::Quat q = Engine::Quat::Euler(Vec(*node, "rotation"));
    const float tanY = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    const auto* tornado =
        FindNode(scene, [](const nlohmann::json& n) { return n.value("name", "") == "Tornado"; });
    const auto* shell =
        tornado ? FindNode(*tornado, [](const nlohmann::json& n) { return n.value("name", "") == "Shell"; })
                : nullptr;
    EXPECT_NE(shell, nullptr) << "the tornado's funnel shell";
    // The funnel mesh spans -0.5..0.5 upwards.
    const float height = shell ? Vec(*shell, "position").y + Vec(*shell, "scale").y * 0.5f : 0.0f;
    return {Vec(*node, "position"),
            {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward(), tanY * aspect, tanY},
            height};
}

/// Every catalogued level's board on the ground.
std::vector<std::pair<std::string, GroundRect>> ShippedBoards() {
    std::string error;
    const auto names = Vorn::AssetManager::ReadLevelColumn(ReadText("NewLevelList.csv"), error);
    EXPECT_EQ(error, "");
    std::vector<std::pair<std::string, GroundRect>> boards;
    for (const std::string& name : names) {
        const nlohmann::json level = ReadJson("Levels/" + name + ".json");
        const auto* node = FindNode(level, [](const nlohmann::json& n) {
            if (!n.contains("components")) return false;
            for (const auto& c : n["components"])
                if (c.value("type", "") == "LevelBoard") return true;
            return false;
        });
        if (node == nullptr) {
            ADD_FAILURE() << name << " has no board";
            continue;
        }
        const Vec3 p = Vec(*node, "position");
        float width = 20, depth = 30;
        for (const auto& c : (*node)["components"])
            if (c.value("type", "") == "LevelBoard")
                width = c.value("width", width), depth = c.value("depth", depth);
        boards.push_back({name, {p.x - width / 2, p.x + width / 2, p.z - depth / 2, p.z + depth / 2, p.y}});
    }
    return boards;
}

/// Share of the frame, sampled on a grid of view rays, that does not land on the board.
float BackgroundShare(Vec3 camera, const FrameShape& s, const GroundRect& board) {
    constexpr int N = 64;
    int outside = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const float x = (static_cast<float>(i) + 0.5f) / N * 2 - 1,
                        y = (static_cast<float>(j) + 0.5f) / N * 2 - 1;
            const Vec3 d = s.forward + s.right * (x * s.tanX) + s.up * (y * s.tanY);
            if (d.y >= 0) {
                ++outside;
                continue;
            }
            const float t = (board.y - camera.y) / d.y;
            const float gx = camera.x + d.x * t, gz = camera.z + d.z * t;
            if (gx < board.minX || gx > board.maxX || gz < board.minZ || gz > board.maxZ) ++outside;
        }
    return float(outside) / (N * N);
}

/// Where `world` lands in the frame, -1..1 on both axes.
Engine::Vec2 FramePoint(Vec3 camera, const FrameShape& s, Vec3 world) {
    const Vec3 v = world - camera;
    const float depth = Vec3::Dot(v, s.forward);
    return {Vec3::Dot(v, s.right) / depth / s.tanX, Vec3::Dot(v, s.up) / depth / s.tanY};
}

// The tornado's reach: the navigation agent's radius keeps it this far inside the board.
constexpr float REACH_INSET = 0.45f;
// What "a thin margin" of ground around the board may take of the frame.
constexpr float THIN_MARGIN = 0.10f;
// At a near corner, with the tornado in view: at most this, and at most half the unclamped frame's.
constexpr float NEAR_CORNER_MARGIN = 0.30f;
// At the far edge, the funnel standing over its foot reaches above the board's far edge in the
// frame, and at the side edges it needs room from the frame's sides: seeing it shows the ground
// beyond, at most this much.
constexpr float FAR_EDGE_MARGIN = 0.45f, SIDE_EDGE_MARGIN = 0.16f;
// Where in the frame (-1..1 from its middle) the tornado's foot and the middle of its funnel's
// top are seen: clear of the frame's edges and of the heads-up display's top rows.
constexpr float VIEW_TOP = 0.85f, VIEW_BOTTOM = -0.9f, VIEW_SIDE = 0.85f;

TEST(CameraFollowTest, EveryShippedBoardFillsThePortraitFrameWithTheTornadoInView) {
    const auto boards = ShippedBoards();
    ASSERT_FALSE(boards.empty());
    Vorn::GroundFraming framing;
    for (const float aspect : {540.0f / 960.0f, 1440.0f / 2560.0f, 9.0f / 19.5f}) {
        const ShippedCamera cam = GameplayCamera(aspect);
        for (const auto& [name, board] : boards) {
            float worst = 0;
            for (int i = 0; i < 9; ++i) {
                // Corners, edge middles and the centre of the tornado's reach.
                const float u = static_cast<float>(i % 3) * 0.5f, v = static_cast<float>(i / 3) * 0.5f;
                const Vec3 tornado{
                    board.minX + REACH_INSET + u * (board.maxX - board.minX - 2 * REACH_INSET), board.y,
                    board.minZ + REACH_INSET + v * (board.maxZ - board.minZ - 2 * REACH_INSET)};
                const Vec3 camera = framing.Clamp(tornado + cam.offset, cam.shape, board, tornado);
                const float share = BackgroundShare(camera, cam.shape, board);
                const bool nearCorner = v == 0 && u != 0.5f, farEdge = v == 1,
                           sideEdge = v == 0.5f && u != 0.5f;
                if (!nearCorner && !farEdge && !sideEdge) worst = std::max(worst, share);
                const float margin = nearCorner ? NEAR_CORNER_MARGIN
                                     : farEdge  ? FAR_EDGE_MARGIN
                                     : sideEdge ? SIDE_EDGE_MARGIN
                                                : THIN_MARGIN;
                EXPECT_LE(share, margin) << name << " aspect " << aspect << " at (" << u << ", " << v << ")";
                const float unclamped = BackgroundShare(tornado + cam.offset, cam.shape, board);
                if (nearCorner) {
                    EXPECT_LE(share, 0.5f * unclamped) << name;
                }
                if (farEdge) {
                    EXPECT_LT(share, unclamped) << name;
                }
                // Its foot and the top of its funnel, clear of the frame's edges and the top rows
                // that the heads-up display covers.
                for (const Vec3 point : {tornado, tornado + Vec3{0, cam.tornadoHeight, 0}}) {
                    const Engine::Vec2 seen = FramePoint(camera, cam.shape, point);
                    EXPECT_TRUE(std::abs(seen.x) <= VIEW_SIDE + 1e-3f && seen.y >= VIEW_BOTTOM - 1e-3f &&
                                seen.y <= VIEW_TOP + 1e-3f)
                        << name << " aspect " << aspect << ": the tornado at (" << u << ", " << v << ") has "
                        << (point.y > tornado.y ? "its top" : "its foot") << " out of view at " << seen.x
                        << ", " << seen.y;
                }
                EXPECT_LE(camera.y, tornado.y + cam.offset.y + 1e-4f) << "the camera never rises";
            }
            std::printf("%s aspect %.3f: worst background share away from the edges %.3f\n", name.c_str(),
                        aspect, worst);
        }
    }
}

TEST(CameraFollowTest, UnclampedAwayFromTheEdgesAndAGroundShownWithoutTheClamp) {
    const ShippedCamera cam = GameplayCamera(9.0f / 16.0f);
    const GroundRect big{-50, 50, -50, 50, 0};
    Vorn::GroundFraming framing;
    const Vec3 wanted = Vec3{3, 0, 4} + cam.offset;
    const Vec3 got = framing.Clamp(wanted, cam.shape, big, {3, 0, 4});
    EXPECT_NEAR(got.x, wanted.x, 1e-4f);
    EXPECT_NEAR(got.y, wanted.y, 1e-4f);
    EXPECT_NEAR(got.z, wanted.z, 1e-4f);
    // The fault the clamp mends: over the near edge of a board, unclamped, much of the frame is ground.
    const GroundRect board{-7, 7, -5, 12, 0};
    const Vec3 nearEdge{0, 0, -4.5f};
    EXPECT_GT(BackgroundShare(nearEdge + cam.offset, cam.shape, board), 0.3f);
    EXPECT_LE(
        BackgroundShare(framing.Clamp(nearEdge + cam.offset, cam.shape, board, nearEdge), cam.shape, board),
        THIN_MARGIN);
}

TEST(CameraFollowTest, ACameraLookingAtTheHorizonKeepsItsPlace) {
    FrameShape level{Vec3::Right(), Vec3::Up(), Vec3::Forward(), 0.3f, 0.4f};
    const Vec3 wanted{1, 5, 2};
    const Vec3 got = Vorn::GroundFraming{}.Clamp(wanted, level, {-5, 5, -5, 5, 0}, {1, 0, 2});
    EXPECT_EQ(got.x, wanted.x);
    EXPECT_EQ(got.y, wanted.y);
    EXPECT_EQ(got.z, wanted.z);
}

} // namespace
