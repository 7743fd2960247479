// The models of the themed worlds: the farm, downtown, the harbour and the park. Same rules as
// Models.cpp: one cell is 0.2 m, every model stands on y = 0, its front (the side the camera
// sees) faces -z, and it stays small enough to read as what it is on a phone screen: a few bold
// shapes in two or three colours each rather than fine detail.
#include "tools/voxgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VoxGen {

namespace {

// A hollow upright box with walls one cell thick, floor and ceiling left open.
void Walls(Canvas& m, int x0, int x1, int y0, int y1, int z0, int z1, uint8_t c) {
    m.Box(x0, x1, y0, y1, z0, z1, c);
    // This empties the inside rather than leaving it alone, so anything meant to stand within the
    // walls must be drawn after the call.
    m.Box(x0 + 1, x1 - 1, y0, y1, z0 + 1, z1 - 1, 0);
}

Canvas Barn() {
    Canvas m("barn");
    const uint8_t red = m.Colour(0xC23B2E), redDark = m.Colour(0xA33125), trim = m.Colour(0xF5F1E8);
    const uint8_t roof = m.Colour(0x5A5F66), roofDark = m.Colour(0x4A4E54), door = m.Colour(0x7E2A20);
    const uint8_t hay = m.Colour(0xE8C45A);
    const int X0 = 0, X1 = 20, Z0 = 0, Z1 = 22, TOP = 11;
    Walls(m, X0, X1, 0, TOP, Z0, Z1, red);
    // On each wall either x or z is constant, so x + z makes upright stripes: one darker column in
    // every four, continuing around the corners.
    m.Recolour([&](int x, int, int z, uint8_t c) { return c == red && (x + z) % 4 == 0 ? redDark : 0; });
    // A gambrel roof along z: steep lower slopes, flatter upper ones, gable ends filled red.
    const int profile[] = {0, 1, 2, 3, 4, 6, 8, 10};
    for (int k = 0; k < 8; ++k) {
        const int y = TOP + 1 + k, in = profile[k];
        const int xa = X0 - 1 + in, xb = X1 + 1 - in;
        if (xa > xb) break;
        for (int x : {xa, xa + 1, xb - 1, xb})
            m.Box(x, x, y, y, Z0 - 1, Z1 + 1, k % 2 ? roofDark : roof);
        if (k + 1 < 8) m.Box(xa + 1, xb - 1, y, y, Z0 + 1, Z1 - 1, 0);
        for (int z : {Z0, Z1})
            if (xa + 2 <= xb - 2) m.Box(xa + 2, xb - 2, y, y, z, z, red);
    }
    // Caps the roof with a strip three cells wide, x 9..11, one layer above the last pass of the
    // loop.
    m.Box(X0 - 1 + 10, X1 + 1 - 10, TOP + 8, TOP + 8, Z0 - 1, Z1 + 1, roof);
    // The big front door with its white X, and the hay loft above it.
    m.Box(6, 14, 0, 8, Z0, Z0, door);
    m.Box(5, 15, 9, 9, Z0, Z0, trim);
    for (int x : {5, 15})
        m.Box(x, x, 0, 9, Z0, Z0, trim);
    // The door is 9 x 9 cells, so both diagonals run exactly from corner to corner and cross at
    // (10, 4). A door of another size needs other bounds here.
    for (int k = 0; k <= 8; ++k) {
        m.Set(6 + k, k, Z0, trim);
        m.Set(14 - k, k, Z0, trim);
    }
    m.Box(8, 12, 13, 16, Z0 + 2, Z0 + 2, trim);
    m.Box(9, 11, 14, 15, Z0 + 2, Z0 + 2, hay);
    for (int x : {0, 20})
        m.Box(x, x, 0, TOP, Z0, Z1, trim);
    return m;
}

// The tower is centred one cell further back in z than in x. With radius 5.2 its front then starts
// at z = 1, which leaves z = 0 free for the ladder.
Canvas Silo() {
    Canvas m("silo");
    const uint8_t metal = m.Colour(0xC9CED3), metalDark = m.Colour(0xA7AEB5), band = m.Colour(0x7D858D);
    const uint8_t dome = m.Colour(0x3F7FBF), ladder = m.Colour(0x5B6168);
    constexpr double C = 5.5;
    constexpr int H = 30;
    for (int y = 0; y < H; ++y) {
        m.Cylinder(C, C + 1, 5.2, y, y, y % 6 == 5 ? band : metal);
        // Cores each disc straight after it is drawn and leaves a wall a little over one cell
        // thick. The bands are cored as well, so the silo is hollow over its whole height.
        m.Cylinder(C, C + 1, 4.0, y, y, 0);
    }
    m.Recolour([&](int x, int, int z, uint8_t c) -> uint8_t {
        if (c != metal) return 0;
        // The - 1 follows the shifted centre in z. Without it the sixteen panels would not radiate
        // from the axis of the tower.
        const double a = std::atan2(z + 0.5 - C - 1, x + 0.5 - C) + std::numbers::pi;
        // Each panel spans 22.5 degrees and every second one is dark. The bands were skipped
        // above, so they stay one colour all the way round.
        return static_cast<int>(a / (2 * std::numbers::pi / 16)) % 2 ? metalDark : 0;
    });
    // A blue dome on top, then a ladder up the front.
    for (int k = 0; k < 5; ++k)
        m.Cylinder(C, C + 1, 5.4 * std::sqrt(1.0 - (k / 5.0) * (k / 5.0)), H + k, H + k, dome);
    // The rails at x 4 and 6 stand on either side of column 5, the middle of the silo, and the
    // loop below puts a rung between them at every odd height.
    m.Box(4, 4, 0, H, 0, 0, ladder);
    m.Box(6, 6, 0, H, 0, 0, ladder);
    for (int y = 1; y < H; y += 2)
        m.Set(5, y, 0, ladder);
    return m;
}

Canvas Windmill() {
    Canvas m("windmill");
    const uint8_t wall = m.Colour(0xEDE4D3), wallShade = m.Colour(0xD8CCB5), cap = m.Colour(0x8A4B36);
    const uint8_t sail = m.Colour(0xF7F4EC), frame = m.Colour(0x6E4A30), door = m.Colour(0x5C3B26);
    const uint8_t hub = m.Colour(0x3D3A38);
    constexpr double C = 8.5;
    // A tapering tower, hollow, with a pointed cap.
    for (int y = 0; y < 24; ++y) {
        // Narrows from 6.0 at the ground to 3.24 at y = 23. The hole is always 1.2 smaller than
        // the disc, so the wall keeps its thickness as the tower tapers.
        const double r = 6.0 - y * 0.12;
        m.Cylinder(C, C + 1, r, y, y, wall);
        m.Cylinder(C, C + 1, r - 1.2, y, y, 0);
    }
    // Runs before the cap, door and sails, when the tower is the only thing in the grid.
    m.Recolour([&](int x, int y, int z, uint8_t c) {
        return c == wall && Noise(x, y, z, 21) < 0.3 ? wallShade : 0;
    });
    // The cap starts at radius 3.6, wider than the top of the tower, and shrinks to 0.35. The axis
    // passes through the middle of a cell, so even the last disc still fills that one cell.
    for (int k = 0; k < 6; ++k)
        m.Cylinder(C, C + 1, 3.6 - k * 0.65, 24 + k, 24 + k, cap);
    m.Box(7, 10, 0, 5, 3, 3, door);
    // Clears the wall cells right behind the flat door, which lies at z = 3.
    m.Box(7, 10, 0, 5, 4, 4, 0);
    // Four sails in the front plane, on a hub at the top of the tower.
    const int hx = 8, hy = 22, hz = 1;
    // The hub is two cells wide and two high, x 8..9 and y 22..23. The offsets in the loop below
    // depend on that.
    m.Box(hx, hx + 1, hy, hy + 1, hz - 1, hz + 1, hub);
    for (int k = 2; k < 15; ++k) {
        const int d = k;
        for (int s = 0; s < 4; ++s) {
            // s picks the arm: 0 points to +x, 1 up, 2 to -x and 3 down. One of dx and dy is
            // therefore always zero.
            const int dx = s == 0 ? d : s == 2 ? -d : 0, dy = s == 1 ? d : s == 3 ? -d : 0;
            // The extra 1 on the positive arms allows for the second hub cell, so each arm is
            // measured from its own side of the hub. For k = 5 the arms reach x = 14 and x = 3,
            // five cells from x = 9 and from x = 8.
            const int x = hx + (dx > 0 ? 1 : 0) + dx, y = hy + (dy > 0 ? 1 : 0) + dy;
            m.Set(x, y, hz - 1, frame);
            // The sail cloth beside the spar, turning the same way on every arm.
            for (int w = 1; w <= 3 && k > 4; ++w) {
                // The cloth goes above the right arm, left of the upper one, below the left one
                // and right of the lower one, so it always lies on the anticlockwise side. The
                // first spar cells, up to k = 4, stay bare, and the third row of cloth is drawn as
                // a frame.
                const int sx = s == 1 ? x - w : s == 3 ? x + w : x, sy = s == 0 ? y + w : s == 2 ? y - w : y;
                m.Set(sx, sy, hz - 1, w == 3 ? frame : sail);
            }
        }
    }
    return m;
}

// The order decides which parts get patches: body and legs are there when the coat is coloured,
// while the head, tail and udder are added afterwards in plain colours.
Canvas Cow() {
    Canvas m("cow");
    const uint8_t white = m.Colour(0xF7F5F0), black = m.Colour(0x2E2B2A), pink = m.Colour(0xF2A7A7);
    const uint8_t horn = m.Colour(0xE8DCC0), hoof = m.Colour(0x4A4038);
    // Length along z, the head at the front (z 0).
    m.Box(1, 6, 4, 8, 3, 14, white);
    for (int x : {1, 5})
        for (int z : {4, 12}) {
            m.Box(x, x + 1, 0, 3, z, z + 1, white);
            // Replaces the lowest cell of the leg that was just drawn.
            m.Box(x, x + 1, 0, 0, z, z + 1, hoof);
        }
    // Halved coordinates give each 2 x 2 x 2 block one noise value, so the patches are blotches
    // rather than single dots. The test on y keeps the legs white, as they end at y = 3.
    m.Recolour([&](int x, int y, int z, uint8_t c) {
        return c == white && y > 3 && Noise(x / 2, y / 2, z / 2, 31) < 0.35 ? black : 0;
    });
    m.Box(2, 5, 6, 9, 0, 2, white);
    m.Box(2, 5, 6, 7, 0, 0, pink);
    m.Set(2, 9, 1, black), m.Set(5, 9, 1, black);
    m.Set(1, 9, 2, horn), m.Set(6, 9, 2, horn), m.Set(1, 10, 2, horn), m.Set(6, 10, 2, horn);
    m.Set(2, 8, 0, black), m.Set(5, 8, 0, black); // eyes
    m.Box(3, 4, 3, 3, 10, 11, pink);              // udder
    m.Box(3, 4, 6, 8, 15, 15, black);             // tail
    return m;
}

Canvas Tractor() {
    Canvas m("tractor");
    const uint8_t green = m.Colour(0x3C9A3E), greenDark = m.Colour(0x2E7A31), yellow = m.Colour(0xF2C230);
    const uint8_t tyre = m.Colour(0x2A2A2E), glass = m.Colour(0xBFE6F7), pipe = m.Colour(0x3A3D42);
    // Big rear wheels at the back (z 9..16), small front wheels, bonnet to the front (z 0).
    for (int x : {0, 1, 10, 11}) {
        for (int y = 0; y < 8; ++y)
            for (int z = 9; z < 17; ++z) {
                const double dy = y + 0.5 - 4, dz = z + 0.5 - 13;
                // Distances stay squared, so no root is needed. A cell at offsets 2.5 and 3.5
                // gives 18.5 and is left out, which rounds the tyre; offsets 0.5 and 1.5 give 2.5,
                // which is still hub.
                if (dy * dy + dz * dz <= 16.5) m.Set(x, y, z, dy * dy + dz * dz < 3 ? yellow : tyre);
            }
    }
    for (int x : {1, 10})
        for (int y = 0; y < 4; ++y)
            for (int z = 1; z < 5; ++z) {
                const double dy = y + 0.5 - 2, dz = z + 0.5 - 3;
                // The same test for a smaller wheel: only the four cells around its centre, at
                // 0.5, are below 1 and become hub.
                if (dy * dy + dz * dz <= 4.5) m.Set(x, y, z, dy * dy + dz * dz < 1 ? yellow : tyre);
            }
    m.Box(3, 8, 2, 5, 0, 10, green);
    m.Box(3, 8, 5, 5, 0, 7, greenDark);
    m.Box(4, 7, 2, 4, 0, 0, pipe); // grille
    m.Box(3, 8, 3, 6, 10, 15, green);
    // The cab: corner posts, glass and a roof.
    m.Box(2, 9, 7, 12, 9, 15, glass);
    m.Box(3, 8, 7, 12, 10, 14, 0);
    for (int x : {2, 9})
        for (int z : {9, 15})
            m.Box(x, x, 7, 12, z, z, greenDark);
    m.Box(2, 9, 13, 13, 8, 16, green);
    // The exhaust rises from y = 6, directly on top of the bonnet.
    m.Box(6, 6, 6, 10, 3, 3, pipe);
    return m;
}

Canvas HayBale() {
    Canvas m("hay_bale");
    const uint8_t hay = m.Colour(0xE6C35C), hayDark = m.Colour(0xC9A443), twine = m.Colour(0xA0522D);
    // A round bale lying along x.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) {
                const double dy = y + 0.5 - 4, dz = z + 0.5 - 4;
                const double d = dy * dy + dz * dz;
                // The limit of 16.2 lets in cells at 14.5 and leaves out those at 18.5, which cuts
                // the corners of the 8 x 8 section.
                if (d <= 16.2)
                    m.Set(x, y, z, (x == 0 || x == 7) && static_cast<int>(std::sqrt(d)) % 2 ? hayDark : hay);
            }
    // The end faces at x 0 and 7 keep the rings drawn above, where whole steps of distance
    // alternate between light and dark to look like rolled hay. Only two bands in between become
    // twine.
    m.Recolour([&](int x, int, int, uint8_t c) { return c == hay && (x == 2 || x == 5) ? twine : 0; });
    return m;
}

// The tower is a hollow shell whose windows are made purely by recolouring. The lobby, the rooftop
// block and the sign follow afterwards, so the concrete they add does not turn into windows.
Canvas OfficeTower() {
    Canvas m("office_tower");
    const uint8_t concrete = m.Colour(0xC7CCD1), glass = m.Colour(0x5EA8D9), glassLight = m.Colour(0x8CCBF0);
    const uint8_t dark = m.Colour(0x3B4550), roof = m.Colour(0x8E969E), sign = m.Colour(0xF25C3A);
    const int X1 = 15, Z1 = 15, TOP = 44;
    Walls(m, 0, X1, 0, TOP, 0, Z1, concrete);
    m.Box(0, X1, TOP + 1, TOP + 1, 0, Z1, roof);
    // Bands of windows between the floors, lighter in a few rows, and a dark lobby.
    m.Recolour([&](int x, int y, int z, uint8_t c) -> uint8_t {
        if (c != concrete) return 0;
        const bool corner = (x == 0 || x == X1) && (z == 0 || z == Z1);
        // The lobby rows and every fourth row stay concrete, so the floor slabs lie at y 4, 8 and
        // so on up to 44, with three rows of glass between them.
        if (corner || y < 4 || y % 4 == 0) return 0;
        const bool alongX = z == 0 || z == Z1;
        // The coordinate that runs along the wall: x on the front and back, z on the sides.
        const int u = alongX ? x : z;
        // Leaves an upright at every third column, so each window is two cells wide, for example
        // columns 1..2 and 4..5.
        if (u % 3 == 0) return 0;
        // The divisors match the window grid: columns 1 and 2 both give 0, and rows 5..7 all give
        // 1. All the cells of a window therefore share one noise value, and no pane is split
        // between two shades.
        return Noise(x / 3, y / 4, z / 3, 41) < 0.25 ? glassLight : glass;
    });
    m.Box(5, 10, 0, 3, 0, 0, dark);
    m.Box(3, 12, 4, 4, 0, 0, concrete);
    // A rooftop block and an aerial.
    m.Box(4, 9, TOP + 2, TOP + 5, 5, 10, concrete);
    m.Box(6, 7, TOP + 2, TOP + 4, 4, 4, sign);
    // The aerial ends at y = 57 including its red tip. With TOP at 44 that leaves six free cells
    // below the upper limit of the grid.
    m.Box(12, 12, TOP + 2, TOP + 12, 12, 12, dark);
    m.Set(12, TOP + 13, 12, sign);
    return m;
}

Canvas Bus() {
    Canvas m("bus");
    const uint8_t yellow = m.Colour(0xF6B21B), yellowDark = m.Colour(0xD99515), glass = m.Colour(0x9ED0EA);
    const uint8_t tyre = m.Colour(0x2A2A2E), hub = m.Colour(0xC8CCD0), black = m.Colour(0x2F3237);
    const uint8_t light = m.Colour(0xFFF2A8), red = m.Colour(0xE23B3B);
    // Length along z, the windscreen at the front (z 0).
    Walls(m, 0, 10, 1, 11, 0, 29, yellow);
    // The walls are open at the bottom; this layer closes them and shows as a dark sill.
    m.Box(0, 10, 1, 1, 0, 29, black);
    m.Box(0, 10, 12, 12, 0, 29, yellowDark);
    // Covers all but the border of the roof layer, so the darker colour remains as an edge around
    // it.
    m.Box(1, 9, 12, 12, 1, 28, yellow);
    // Windows are three cells long and repeat every four, from z 2..4 to z 26..28, with one cell
    // of yellow between them as a pillar.
    for (int z = 2; z < 28; z += 4)
        for (int x : {0, 10})
            m.Box(x, x, 6, 9, z, z + 2, glass);
    m.Box(1, 9, 5, 10, 0, 0, glass);
    m.Box(1, 9, 7, 9, 29, 29, glass);
    m.Box(1, 9, 4, 4, 0, 29, yellowDark);
    for (int x : {1, 9})
        m.Set(x, 3, 0, light), m.Set(x, 3, 29, red);
    m.Box(3, 7, 10, 10, 0, 0, black); // route sign
    // Stays after the bodywork, because the tyres take over cells of the side walls and of the
    // sill at z 3..6 and 22..25.
    Wheels(m, 10, {3, 22}, tyre, hub);
    return m;
}

Canvas TrafficLight() {
    Canvas m("traffic_light");
    const uint8_t pole = m.Colour(0x3A4149), box = m.Colour(0x25292E), red = m.Colour(0xF03A2E);
    const uint8_t amber = m.Colour(0xF6B21B), green = m.Colour(0x3CCB5A), base = m.Colour(0x5A6068);
    m.Box(0, 2, 0, 0, 0, 2, base);
    m.Box(1, 1, 1, 14, 1, 1, pole);
    m.Box(0, 2, 15, 23, 0, 2, box);
    // The lamps replace cells in the front face of the housing, so they lie flush with it instead
    // of standing out.
    m.Box(1, 1, 21, 22, 0, 0, red);
    m.Box(1, 1, 18, 19, 0, 0, amber);
    m.Box(1, 1, 16, 16, 0, 0, green);
    m.Box(0, 2, 24, 24, 1, 1, box);
    return m;
}

Canvas Crane() {
    Canvas m("crane");
    const uint8_t yellow = m.Colour(0xF5B700), yellowDark = m.Colour(0xCC9600), cab = m.Colour(0x3D4249);
    const uint8_t weight = m.Colour(0x8E969E), cable = m.Colour(0x2B2E33), hook = m.Colour(0xE24B3B);
    const int H = 40;
    // A lattice tower: four corner posts joined by cross braces.
    m.Box(0, 5, 0, 1, 0, 5, weight);
    for (int x : {1, 4})
        for (int z : {1, 4})
            m.Box(x, x, 0, H, z, z, yellow);
    // Every third layer from y = 2 to 38 gets a square ring of four bars along the sides of the
    // tower, one for each pair of neighbouring posts.
    for (int y = 2; y < H; y += 3) {
        m.Box(1, 4, y, y, 1, 1, yellowDark), m.Box(1, 4, y, y, 4, 4, yellowDark);
        m.Box(1, 1, y, y, 1, 4, yellowDark), m.Box(4, 4, y, y, 1, 4, yellowDark);
    }
    // The jib reaching out along +x, the counter-jib back along -x... kept inside the grid by
    // putting the tower near the low end.
    m.Box(0, 5, H + 1, H + 3, 0, 5, cab);
    m.Box(1, 30, H + 4, H + 4, 2, 3, yellow);
    // Joins the two beams of the jib at y 44 and 46. The braces switch sides as they go: x = 2
    // gives z = 3, x = 4 gives z = 2, x = 6 gives z = 3 again.
    for (int x = 2; x < 30; x += 2)
        m.Set(x, H + 5, 2 + (x / 2) % 2, yellowDark);
    m.Box(1, 28, H + 6, H + 6, 2, 3, yellow);
    // The mast comes after the braces and replaces the one at x = 2.
    m.Box(2, 3, H + 5, H + 9, 2, 3, yellow);
    // The hook hanging from the far end.
    m.Box(24, 24, H - 8, H + 3, 2, 2, cable);
    m.Box(23, 25, H - 10, H - 9, 1, 3, hook);
    m.Box(3, 6, H + 1, H + 3, 0, 0, weight);
    return m;
}

Canvas Container() {
    Canvas m("container");
    const uint8_t paint = m.Colour(0xD9442E), ridge = m.Colour(0xB33624), frame = m.Colour(0x7A2A1F);
    const uint8_t door = m.Colour(0xC23C28), handle = m.Colour(0xD8D8D8);
    const int X1 = 10, Z1 = 26, TOP = 10;
    m.Box(0, X1, 0, TOP, 0, Z1, paint);
    // Empties the inside but keeps all six faces, so the container is closed.
    m.Box(1, X1 - 1, 1, TOP - 1, 1, Z1 - 1, 0);
    m.Recolour([&](int x, int y, int z, uint8_t) -> uint8_t {
        // Counts the outer faces that meet in this cell; two or more make it part of the frame,
        // which includes the border of the door side.
        const int edges = (x == 0 || x == X1) + (y == 0 || y == TOP) + (z == 0 || z == Z1);
        if (edges >= 2) return frame;
        if (z == 0) return door;
        // The ribs follow z on the long sides and x on the roof, floor and back, so they cross
        // each face in stripes one cell wide. The door side returned earlier and stays smooth.
        return ((x == 0 || x == X1) ? z : x) % 2 ? ridge : 0;
    });
    for (int x : {3, 7})
        m.Box(x, x, 2, 8, 0, 0, handle);
    return m;
}

Canvas Boat() {
    Canvas m("boat");
    const uint8_t hull = m.Colour(0xF5F5F2), stripe = m.Colour(0x2F6FC0), deck = m.Colour(0xB98A5A);
    const uint8_t cabin = m.Colour(0xE8E8E4), glass = m.Colour(0x7FC3E8), red = m.Colour(0xD9442E);
    // Length along z, a rounded bow pointing at the front (z 0), a hull that narrows towards the
    // keel, a wooden deck inside a white rail.
    auto half = [](int z, int y) {
        // The square root makes the bow blunt: half the width is already 1.3 at z = 0, and it
        // grows to the full 5.5 from z = 9 on.
        const double beam = z < 9 ? 5.5 * std::sqrt((z + 0.5) / 9.0) : 5.5;
        // Takes off 0.45 for every row below y = 4, which is 1.8 at the keel. Rows 4 and 5 are
        // equally wide, so the rail stands straight on the edge of the deck.
        return beam - (4 - std::min(y, 4)) * 0.45;
    };
    for (int z = 0; z < 26; ++z)
        for (int y = 0; y <= 5; ++y) {
            const double h = half(z, y);
            const int x0 = static_cast<int>(std::lround(6 - h)), x1 = static_cast<int>(std::lround(6 + h));
            // Near the bow the lower rows can have a negative half width. At z = 0, y = 0 it is
            // about -0.5, which gives x0 = 7 and x1 = 5, so nothing is drawn and the bow overhangs
            // the water.
            if (x0 > x1) continue;
            m.Box(x0, x1, y, y, z, z, y == 2 ? stripe : y == 4 ? deck : hull);
            // Opens row 5 down to a rail one cell thick. The first and last z are left filled to
            // close the rail at bow and stern.
            if (y == 5 && x0 + 1 <= x1 - 1 && z > 0 && z < 25) m.Box(x0 + 1, x1 - 1, y, y, z, z, 0);
        }
    // Deck cells that carry the rail turn to hull colour, which leaves wood only inside it. This
    // must happen before the cabin is drawn, or the deck beneath the cabin would change as well.
    m.Recolour([&](int x, int y, int z, uint8_t c) {
        return c == deck && (m.Get(x, y + 1, z) != 0 || x == 0 || x == 12) ? hull : 0;
    });
    m.Box(3, 9, 5, 10, 12, 21, cabin);
    m.Box(3, 9, 8, 9, 12, 12, glass);
    for (int x : {3, 9})
        m.Box(x, x, 8, 9, 14, 19, glass);
    // The roof reaches one cell beyond the cabin at the front and back, z 11..22.
    m.Box(3, 9, 11, 11, 11, 22, stripe);
    m.Box(6, 6, 12, 17, 18, 18, red); // funnel
    return m;
}

Canvas PalmTree() {
    Canvas m("palm_tree");
    const uint8_t bark = m.Colour(0xA67C52), barkDark = m.Colour(0x8A6440), leaf = m.Colour(0x3FA34D);
    const uint8_t leafDark = m.Colour(0x2E8039), coconut = m.Colour(0x6B4A2B);
    // A trunk leaning a little, in rings.
    double tx = 9, tz = 9;
    for (int y = 0; y < 24; ++y) {
        // The centre drifts by 0.12 per layer, so the discs shift by a whole cell only now and
        // then and the trunk leans in small steps.
        m.Cylinder(tx, tz, 1.3, y, y, y % 3 == 0 ? barkDark : bark);
        tx += 0.12;
    }
    // Taken after the loop, when tx has reached about 11.88, so the crown sits at x = 11 above the
    // leaning trunk and not over its foot at x = 9.
    const int cx = static_cast<int>(tx), cy = 24, cz = static_cast<int>(tz);
    // Six fronds drooping from the crown.
    for (int f = 0; f < 6; ++f) {
        const double a = f * std::numbers::pi / 3 + 0.3;
        for (int k = 0; k < 8; ++k) {
            const int x = cx + static_cast<int>(std::lround(std::cos(a) * k));
            const int z = cz + static_cast<int>(std::lround(std::sin(a) * k));
            // Integer division makes the frond droop faster towards its tip: y is 25 for k 0..3,
            // then 24, 23, 22 and 21 for k 4..7.
            const int y = cy + 1 - (k * k) / 12;
            m.Set(x, y, z, k % 2 ? leafDark : leaf);
            // A second cell below each one keeps the frond joined where it drops by a step.
            m.Set(x, y - 1, z, leaf);
            if (k > 1 && k < 7) {
                // Widens the middle of the frond across its direction: in x when it runs mostly
                // along z, otherwise in z. The tip and the start stay narrow.
                m.Set(x + (std::abs(std::sin(a)) > 0.5 ? 1 : 0), y, z + (std::abs(std::sin(a)) > 0.5 ? 0 : 1),
                      leaf);
            }
        }
    }
    // A solid block over the end of the trunk and the start of all six fronds, which ties them
    // together.
    m.Box(cx - 1, cx + 1, cy - 1, cy + 1, cz - 1, cz + 1, leafDark);
    m.Set(cx - 1, cy - 2, cz, coconut), m.Set(cx + 1, cy - 2, cz, coconut),
        m.Set(cx, cy - 2, cz - 1, coconut);
    return m;
}

Canvas BeachHut() {
    Canvas m("beach_hut");
    const uint8_t blue = m.Colour(0x3F9AD9), white = m.Colour(0xF7F7F2), roof = m.Colour(0xE25A4A);
    const uint8_t door = m.Colour(0x2F6FA8), stilt = m.Colour(0x9C7A55), deck = m.Colour(0xC9A77C);
    const int X1 = 12, Z1 = 12;
    for (int x : {0, X1})
        for (int z : {0, Z1})
            m.Box(x, x, 0, 2, z, z, stilt);
    // Shares y = 2 with the tops of the stilts and replaces them there.
    m.Box(0, X1, 2, 2, 0, Z1, deck);
    Walls(m, 1, X1 - 1, 3, 11, 2, Z1 - 1, blue);
    // Dividing by 2 makes the upright stripes two cells wide. The door comes afterwards and stays
    // in one colour.
    m.Recolour([&](int x, int, int z, uint8_t c) { return c == blue && ((x + z) / 2) % 2 ? white : 0; });
    m.Box(5, 7, 3, 8, 2, 2, door);
    // A gabled roof that closes from both sides: x 0..12 at y = 12, down to the single column x =
    // 6 at y = 18.
    for (int k = 0; k < 7; ++k)
        m.Box(k, X1 - k, 12 + k, 12 + k, 1, Z1, roof);
    return m;
}

Canvas Fountain() {
    Canvas m("fountain");
    const uint8_t stone = m.Colour(0xCFC8BA), stoneDark = m.Colour(0xB3AB9C), water = m.Colour(0x5EC4EC);
    const uint8_t foam = m.Colour(0xE3F6FD);
    constexpr double C = 9.5;
    m.Cylinder(C, C, 9.5, 0, 2, stone);
    // Water replaces the inner stone of the upper two layers. The bottom layer and a rim of stone
    // remain as the basin.
    m.Cylinder(C, C, 8.3, 1, 2, water);
    // Speckles only the basin, because the column and the upper bowl are added later in plain
    // stone.
    m.Recolour([&](int x, int y, int z, uint8_t c) {
        return c == stone && Noise(x, y, z, 51) < 0.3 ? stoneDark : 0;
    });
    m.Cylinder(C, C, 1.6, 0, 8, stone);
    m.Cylinder(C, C, 4.2, 8, 8, stone);
    // One cell smaller in radius than the bowl on the line above, so a stone lip is left around
    // the water.
    m.Cylinder(C, C, 3.2, 8, 8, water);
    m.Cylinder(C, C, 0.9, 9, 12, foam);
    m.Cylinder(C, C, 2.2, 12, 12, foam);
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        // Drops in eight directions, 3.4 out at y = 6 and 4.6 out at y = 4, suggest water falling
        // outwards from the bowl. The cast cuts off the fraction and so picks the cell that
        // contains the point: 12.9 becomes 12.
        m.Set(static_cast<int>(C + std::cos(a) * 3.4), 6, static_cast<int>(C + std::sin(a) * 3.4), foam);
        m.Set(static_cast<int>(C + std::cos(a) * 4.6), 4, static_cast<int>(C + std::sin(a) * 4.6), foam);
    }
    return m;
}

Canvas Playground() {
    Canvas m("playground");
    const uint8_t red = m.Colour(0xE5483A), blue = m.Colour(0x3C8FE0), yellow = m.Colour(0xF7C631);
    const uint8_t green = m.Colour(0x4DB85A), rope = m.Colour(0x6B5A48), sand = m.Colour(0xE9D6A8);
    m.Box(0, 22, 0, 0, 0, 12, sand);
    // A tower with a roof, a ladder in front and a slide going off to the side.
    for (int x : {2, 8})
        for (int z : {3, 9})
            m.Box(x, x, 1, 14, z, z, blue);
    m.Box(2, 8, 7, 7, 3, 9, yellow);
    // A stepped pyramid that goes from x 2..8, z 3..9 down to the single cell (5, 18, 6).
    for (int k = 0; k < 4; ++k)
        m.Box(2 + k, 8 - k, 15 + k, 15 + k, 3 + k, 9 - k, red);
    for (int y = 1; y < 7; y += 2)
        m.Box(4, 6, y, y, 2, 2, yellow);
    // The side rails replace the outer ends of the rungs, which leaves just the middle cell of
    // each rung in yellow.
    m.Box(4, 4, 1, 7, 2, 2, blue), m.Box(6, 6, 1, 7, 2, 2, blue);
    for (int k = 0; k < 7; ++k) {
        // The slide starts beside the platform at (9, 6) in x and y and drops one cell per column,
        // reaching the ground at x = 15, where it replaces sand. The two borders run one cell
        // higher along z 5 and 7.
        m.Box(9 + k, 9 + k, 6 - k, 6 - k, 5, 7, green);
        m.Box(9 + k, 9 + k, 7 - k, 7 - k, 5, 5, green), m.Box(9 + k, 9 + k, 7 - k, 7 - k, 7, 7, green);
    }
    // A swing frame on the far side.
    for (int z : {2, 10}) {
        m.Box(18, 18, 1, 11, z, z, red);
        m.Box(22, 22, 1, 11, z, z, red);
    }
    m.Box(18, 22, 11, 11, 2, 10, red);
    // The ropes fill y 4..10, exactly the space between the seat at y = 3 and the top of the frame
    // at y = 11.
    for (int z : {5, 7})
        m.Box(20, 20, 4, 10, z, z, rope);
    m.Box(19, 21, 3, 3, 4, 8, yellow);
    return m;
}

} // namespace

// AllModels appends these in the order given here, so moving a line also changes the position of
// the model in the full list.
std::vector<Canvas> ThemeModels() {
    std::vector<Canvas> models;
    models.push_back(Barn());
    models.push_back(Silo());
    models.push_back(Windmill());
    models.push_back(Cow());
    models.push_back(Tractor());
    models.push_back(HayBale());
    models.push_back(OfficeTower());
    models.push_back(Bus());
    models.push_back(TrafficLight());
    models.push_back(Crane());
    models.push_back(Container());
    models.push_back(Boat());
    models.push_back(PalmTree());
    models.push_back(BeachHut());
    models.push_back(Fountain());
    models.push_back(Playground());
    return models;
}

} // namespace VoxGen
