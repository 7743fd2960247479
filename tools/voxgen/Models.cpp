// The designs of the game's voxel models. One cell is 0.2 m in the game, so a house of 22 cells is
// 4.4 m wide; every model stands on y = 0 and keeps its cells between 0 and 63.
#include "tools/voxgen/Canvas.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace VoxGen {

namespace {

// Later shapes overwrite earlier ones, so the house is built from the shell outwards: walls,
// beams, windows and door, roof, chimney. X0 and Z0 are 1 to leave a free row around the walls for
// the roof overhang and the front step.
Canvas House() {
    Canvas m("house");
    const uint8_t wall = m.Colour(0xF2E6CF), wallShade = m.Colour(0xE8D9BC), beam = m.Colour(0x8A5A3B);
    const uint8_t roofA = m.Colour(0xD0503F), roofB = m.Colour(0xB23F33), ridge = m.Colour(0x8E3129);
    const uint8_t glass = m.Colour(0x9ED8F5), frame = m.Colour(0xFFFFFF), door = m.Colour(0x7A4A2A);
    const uint8_t knob = m.Colour(0xE8C547), brick = m.Colour(0xA65B45), soot = m.Colour(0x4A4040);
    const uint8_t stone = m.Colour(0x9C9A96), step = m.Colour(0x807E7A);
    const int X0 = 1, X1 = 22, Z0 = 1, Z1 = 18, TOP = 10;

    m.Box(X0, X1, 0, 0, Z0, Z1, stone);
    m.Box(X0, X1, 1, TOP, Z0, Z1, wall);
    // Hollows the solid block into walls one cell thick. It starts at y = 1, so the stone floor at
    // y = 0 stays whole.
    m.Box(X0 + 1, X1 - 1, 1, TOP, Z0 + 1, Z1 - 1, 0);
    // Returning 0 leaves a cell as it is. The test on wall keeps the stone floor out, and running
    // this before the beams, windows and gables are drawn means that none of them is speckled.
    m.Recolour(
        [&](int x, int y, int z, uint8_t c) { return c == wall && Noise(x, y, z, 1) < 0.3 ? wallShade : 0; });
    for (int x : {X0, X1})
        for (int z : {Z0, Z1})
            m.Box(x, x, 1, TOP, z, z, beam);
    for (int z : {Z0, Z1})
        m.Box(X0, X1, TOP, TOP, z, z, beam);
    for (int x : {X0, X1})
        m.Box(x, x, TOP, TOP, Z0, Z1, beam);

    // The frame is five cells high and the glass sits one cell inside it. window(3, 7, 1, 1)
    // frames x 3..7, y 3..7 and glazes x 4..6, y 4..6. The flat axis must not be inset: z 1..1
    // would become 2..0, an empty range, and no glass would be drawn.
    auto window = [&](int x0, int x1, int z0, int z1) { // one of x or z ranges is a single wall plane
        m.Box(x0, x1, 3, 7, z0, z1, frame);
        m.Box(x0 == x1 ? x0 : x0 + 1, x0 == x1 ? x1 : x1 - 1, 4, 6, z0 == z1 ? z0 : z0 + 1,
              z0 == z1 ? z1 : z1 - 1, glass);
    };
    for (int z : {Z0, Z1}) {
        window(3, 7, z, z);
        window(16, 20, z, z);
    }
    for (int x : {X0, X1})
        window(x, x, 7, 12);
    m.Box(10, 13, 1, 7, Z0, Z0, door);
    m.Set(12, 4, Z0, knob);
    m.Box(9, 14, 0, 0, 0, 0, step);

    // A gabled roof along x, two cells thick so that no gap opens between its steps.
    for (int k = 0;; ++k) {
        // The two eaves climb towards each other one cell per layer. Layer 0 has front 0 and back
        // 19 at y = 11; layer 9 has front 9 and back 10 at y = 20 and is the only one tiled as
        // ridge; layer 10 has them crossed, which ends the loop.
        const int y = TOP + 1 + k, front = Z0 - 1 + k, back = Z1 + 1 - k;
        if (front > back) break;
        const uint8_t tile = front + 1 >= back ? ridge : (k % 2 == 0 ? roofA : roofB);
        for (int z : {front, front + 1, back - 1, back}) {
            // The range test matters when front and back land on the same row: front + 1 and back
            // - 1 would then lie outside the roof.
            if (z >= front && z <= back) m.Box(X0 - 1, X1 + 1, y, y, z, z, tile);
        }
        // Closes the gable ends between the tiles: z 2..17 on layer 0, narrowing to z 9..10 on
        // layer 7. On the last two layers the tiles leave no room, so nothing is filled.
        if (front + 2 <= back - 2) {
            for (int x : {X0, X1})
                m.Box(x, x, y, y, front + 2, back - 2, wall);
        }
    }
    // Drawn after the roof so that the brick replaces the tiles it passes through. It starts
    // inside the attic and ends at y = 22, two cells above the ridge.
    m.Box(17, 18, TOP + 1, 22, 5, 6, brick);
    m.Box(17, 18, 22, 22, 5, 6, soot);
    return m;
}

// The crown is four overlapping ellipsoids in one colour, shaded as a whole. The trunk comes last
// because the first Recolour looks only at position and would paint bark as leaves.
Canvas Tree() {
    Canvas m("tree");
    const uint8_t bark = m.Colour(0x7B5236), barkDark = m.Colour(0x5E3D27);
    const uint8_t leaf = m.Colour(0x5DAA46), leafDeep = m.Colour(0x4A9139), leafLight = m.Colour(0x7CC45C);
    const uint8_t leafShadow = m.Colour(0x3C7A2F), blossom = m.Colour(0xF4F0D8);
    m.Ellipsoid(7.0, 15.0, 7.0, 6.5, 5.5, 6.5, leaf);
    m.Ellipsoid(4.5, 13.5, 8.5, 3.8, 3.5, 3.8, leaf);
    m.Ellipsoid(9.5, 14.0, 5.0, 3.8, 3.5, 3.8, leaf);
    m.Ellipsoid(7.0, 19.5, 7.0, 4.5, 3.5, 4.5, leaf);
    m.Recolour([&](int x, int y, int z, uint8_t) -> uint8_t {
        const double n = Noise(x, y, z, 2);
        if (n < 0.02) return blossom;
        // Below y = 12 every cell that is not blossom gets one of the two dark greens, so the
        // underside of the crown reads as shade.
        if (y < 12) return n < 0.5 ? leafShadow : leafDeep;
        // Above y = 19, values from 0.02 up to 0.5 turn light here and those over 0.8 on the next
        // line, about two thirds of the cells in all. The rest keep the plain leaf colour.
        if (y > 19 && n < 0.5) return leafLight;
        return n < 0.3 ? leafDeep : (n > 0.8 ? leafLight : 0);
    });
    // Reaches y = 11, up into the crown, and replaces the leaves in its way.
    m.Box(6, 7, 0, 11, 6, 7, bark);
    // One root cell against each side of the 2 x 2 trunk, placed off centre so that the four turn
    // around it like a pinwheel.
    for (const auto& r : {std::array{5, 6}, std::array{8, 7}, std::array{6, 5}, std::array{7, 8}})
        m.Set(r[0], 0, r[1], barkDark);
    m.Recolour(
        [&](int x, int y, int z, uint8_t c) { return c == bark && Noise(x, y, z, 3) < 0.35 ? barkDark : 0; });
    return m;
}

// The fence is two cells deep: rails at z = 0, pickets in front of them at z = 1, and posts
// through both.
Canvas Fence() {
    Canvas m("fence");
    const uint8_t post = m.Colour(0xE9DFCB), picket = m.Colour(0xF6F1E6), rail = m.Colour(0xD9CCB2);
    const uint8_t cap = m.Colour(0xBFAF92);
    m.Box(0, 18, 2, 2, 0, 0, rail);
    m.Box(0, 18, 5, 5, 0, 0, rail);
    // Pickets stand on the odd columns 1..17, so they never share a column with the posts at 0, 6,
    // 12 and 18.
    for (int x = 1; x < 18; x += 2) {
        if (x % 6 == 0) continue;
        m.Box(x, x, 0, 6, 1, 1, picket);
        m.Set(x, 7, 1, picket);
    }
    // Comes after the rails, so the posts interrupt them instead of being crossed by them.
    for (int x : {0, 6, 12, 18}) {
        m.Box(x, x, 0, 7, 0, 1, post);
        m.Box(x, x, 8, 8, 0, 1, cap);
    }
    return m;
}

Canvas Car() {
    Canvas m("car");
    const uint8_t paint = m.Colour(0x2F7FD8), paintDark = m.Colour(0x2565B0), glass = m.Colour(0xBFE6F7);
    const uint8_t tyre = m.Colour(0x2A2A2E), hub = m.Colour(0xC8CCD0), bumper = m.Colour(0x9EA3A8);
    const uint8_t headlight = m.Colour(0xFFF2A8), taillight = m.Colour(0xE23B3B), grille = m.Colour(0x3A3D42);
    // Body: width x 0..9, length z 0..17, wheels tucked under the wheel arches.
    m.Box(1, 8, 1, 3, 0, 17, paint);
    // The core below is only x 1..8; this row at y = 3 is full width and forms the tops of the
    // wheel arches. The next three boxes fill the outer columns at z 6..11, 0..1 and 16..17, which
    // leaves gaps at z 2..5 and 12..15, exactly the cells that Wheels fills for axles 2 and 12.
    m.Box(0, 9, 3, 3, 0, 17, paint);
    m.Box(0, 9, 1, 2, 6, 11, paintDark);
    m.Box(0, 9, 1, 2, 0, 1, paint);
    m.Box(0, 9, 1, 2, 16, 17, paint);
    Wheels(m, 9, {2, 12}, tyre, hub);
    // Cabin with windows all round.
    m.Box(1, 8, 4, 6, 5, 12, paint);
    // The glass is laid as two crossing blocks, one reaching the sides and one reaching the front
    // and back, and then the inside is emptied. What remains is a single layer of panes, with
    // paint left at the four corners as posts.
    m.Box(1, 8, 4, 5, 6, 11, glass);
    m.Box(2, 7, 4, 5, 5, 12, glass);
    m.Box(2, 7, 4, 5, 6, 11, 0);
    m.Box(1, 8, 6, 6, 5, 12, paintDark);
    m.Box(1, 8, 4, 5, 8, 8, paint); // door pillars
    m.Box(1, 8, 1, 1, 0, 0, bumper);
    m.Box(1, 8, 1, 1, 17, 17, bumper);
    // The nose is at z = 17: the grille takes x 3..6 and leaves x 1, 2, 7 and 8 for the
    // headlights.
    m.Box(3, 6, 2, 2, 17, 17, grille);
    for (int x : {1, 2, 7, 8})
        m.Set(x, 2, 17, headlight);
    for (int x : {1, 8})
        m.Set(x, 2, 0, taillight);
    return m;
}

// A stack of discs, one for each y, whose colours are then varied by angle to give the staves. The
// lid goes on last so that it is not striped.
Canvas Barrel() {
    Canvas m("barrel");
    const uint8_t wood = m.Colour(0xB57C45), woodDark = m.Colour(0x93623A), hoop = m.Colour(0x55565C);
    const uint8_t lid = m.Colour(0x8E5F36), lidDark = m.Colour(0x74502E);
    constexpr int HEIGHT = 9;
    for (int y = 0; y < HEIGHT; ++y) {
        // Runs from about 0.17 at the ends to 1 at the middle layer. The radius is 3.10 at y = 0,
        // just short of the cells 3.16 from the axis, and 3.28 at y = 1, which takes them in; that
        // one ring of cells is the visible bulge.
        const double bulge = std::sin(std::numbers::pi * (y + 0.5) / HEIGHT);
        m.Cylinder(3.5, 3.5, 3.0 + 0.55 * bulge, y, y, y == 1 || y == 4 || y == HEIGHT - 2 ? hoop : wood);
    }
    m.Recolour([&](int x, int y, int z, uint8_t c) -> uint8_t {
        if (c != wood) return 0;
        // Adding pi moves the range of atan2 from -pi..pi to 0..2 pi, so the division below
        // numbers ten staves of 36 degrees without negative values. Even ones are darkened; hoops
        // were sorted out above.
        const double angle = std::atan2(z + 0.5 - 3.5, x + 0.5 - 3.5) + std::numbers::pi;
        return static_cast<int>(angle / (2 * std::numbers::pi / 10)) % 2 == 0 ? woodDark : 0;
    });
    // Radius 2.4 is smaller than the top disc, so a ring of staves stays visible around the lid.
    m.Cylinder(3.5, 3.5, 2.4, HEIGHT - 1, HEIGHT - 1, lid);
    m.Set(3, HEIGHT - 1, 3, lidDark), m.Set(3, HEIGHT - 1, 4, lidDark);
    return m;
}

// An ellipsoid with an uneven surface, centred at y = 1 so that its widest part is near the ground
// and it rests on a broad base.
Canvas Rock() {
    Canvas m("rock");
    const uint8_t grey = m.Colour(0x8D8F91), dark = m.Colour(0x74777B), light = m.Colour(0xA9ABAD);
    const uint8_t deep = m.Colour(0x626569), moss = m.Colour(0x7FA05A);
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const double dx = (x + 0.5 - 6.0) / 6.0, dy = (y + 0.5 - 1.0) / 6.5,
                             dz = (z + 0.5 - 5.0) / 5.0;
                const double d = dx * dx + dy * dy + dz * dz;
                // The limit varies between 0.92 and 1.14. Halving the coordinates gives each 2 x 2
                // x 2 block one noise value, which makes lumps rather than single stray cells.
                if (d <= 0.92 + 0.22 * Noise(x / 2, y / 2, z / 2, 4)) m.Set(x, y, z, grey);
            }
    m.Recolour([&](int x, int y, int z, uint8_t) -> uint8_t {
        const double n = Noise(x, y, z, 5);
        // Looking at the cell above is sound while Recolour runs, because it changes colours but
        // never empties or fills a cell. On exposed cells from y = 4 up, moss takes all values
        // below 0.35, so the two darker greys do not appear there.
        if (m.Get(x, y + 1, z) == 0 && y >= 4 && n < 0.35) return moss;
        if (n < 0.25) return dark;
        if (n < 0.35) return deep;
        return n > 0.75 ? light : 0;
    });
    return m;
}

Canvas Crate() {
    Canvas m("crate");
    const uint8_t plank = m.Colour(0xCFA066), plankDark = m.Colour(0xB88A52), frame = m.Colour(0x8A5E34);
    constexpr int N = 6; // cells 0..6
    m.Box(0, N, 0, N, 0, N, plank);
    m.Recolour([&](int x, int y, int z, uint8_t) -> uint8_t {
        // Counts how many outer faces the cell lies on. One is the inside of a face, two an edge,
        // three a corner, so two or more selects the frame.
        const int atEdge = (x == 0 || x == N) + (y == 0 || y == N) + (z == 0 || z == N);
        if (atEdge >= 2) return frame;
        // A diagonal brace across each side face.
        if ((x == 0 || x == N) && z == y) return frame;
        if ((z == 0 || z == N) && x == N - y) return frame;
        // Planks are two cells high: y 2..3 are dark and y 4..5 light. The top face at y = 6
        // starts another pair and is dark.
        return (y / 2) % 2 == 1 ? plankDark : 0;
    });
    return m;
}

Canvas LampPost() {
    Canvas m("lamp_post");
    const uint8_t pole = m.Colour(0x36464F), base = m.Colour(0x2B363C), lamp = m.Colour(0xFFE27A);
    const uint8_t cap = m.Colour(0x263036), glow = m.Colour(0xFFF6C8);
    m.Box(0, 2, 0, 1, 0, 2, base);
    m.Box(1, 1, 2, 18, 1, 1, pole);
    m.Set(1, 19, 1, cap);
    // The arm runs at y = 18 from the pole to x = 4. The lamp hangs below it, and the cap drawn
    // later covers the end of the arm.
    m.Box(1, 4, 18, 18, 1, 1, pole);
    m.Box(3, 5, 15, 17, 0, 2, lamp);
    m.Set(4, 16, 1, glow);
    m.Box(3, 5, 18, 18, 0, 2, cap);
    m.Box(3, 5, 14, 14, 0, 2, cap);
    return m;
}

// The lower body follows the same scheme as the car, with gaps in the outer columns at z 2..5 and
// 14..17 for the wheels. The order of the boxes matters throughout, since several are filled solid
// and then cut open again.
Canvas Pickup() {
    Canvas m("pickup");
    const uint8_t paint = m.Colour(0xE24B3B), paintDark = m.Colour(0xB93A2E), glass = m.Colour(0xBFE6F7);
    const uint8_t tyre = m.Colour(0x2A2A2E), hub = m.Colour(0xC8CCD0), bumper = m.Colour(0x9EA3A8);
    const uint8_t headlight = m.Colour(0xFFF2A8), taillight = m.Colour(0xFF6B4A), grille = m.Colour(0x3A3D42);
    const uint8_t liner = m.Colour(0x4A4440), rim = m.Colour(0xF0EEE8);
    // Length along z, the nose at z = 20; the open box at the back (z 0..10), the cab ahead of it.
    m.Box(1, 8, 1, 3, 0, 20, paint);
    m.Box(0, 9, 3, 3, 0, 20, paint);
    m.Box(0, 9, 1, 2, 6, 13, paintDark);
    m.Box(0, 9, 1, 2, 0, 1, paint);
    m.Box(0, 9, 1, 2, 18, 20, paint);
    Wheels(m, 9, {2, 14}, tyre, hub);
    // The box: a dark floor inside walls two cells high with a light rim.
    m.Box(1, 8, 3, 3, 1, 9, liner);
    m.Box(0, 9, 4, 5, 0, 10, paint);
    m.Box(1, 8, 4, 5, 1, 9, 0);
    // This fills the whole top layer, opening included, so the next line has to clear the inside a
    // second time. Only the border is left as the rim.
    m.Box(0, 9, 5, 5, 0, 10, rim);
    m.Box(1, 8, 5, 5, 1, 9, 0);
    m.Box(1, 8, 4, 4, 0, 0, paintDark); // tailgate
    // Cab with windows all round, then the hood.
    m.Box(1, 8, 4, 7, 11, 16, paint);
    // The cab stays solid: the panes replace its outer cells and nothing behind them is hollowed
    // out.
    m.Box(2, 7, 5, 6, 16, 16, glass);
    m.Box(2, 7, 5, 6, 11, 11, glass);
    for (int x : {1, 8})
        m.Box(x, x, 5, 6, 12, 15, glass);
    m.Box(1, 8, 7, 7, 11, 16, paintDark);
    // The hood is a single layer at y = 4, three cells below the cab roof.
    m.Box(1, 8, 4, 4, 17, 20, paint);
    m.Box(1, 8, 1, 1, 20, 20, bumper);
    m.Box(1, 8, 1, 1, 0, 0, bumper);
    m.Box(3, 6, 2, 3, 20, 20, grille);
    for (int x : {1, 2, 7, 8})
        m.Set(x, 3, 20, headlight);
    for (int x : {1, 8})
        m.Box(x, x, 2, 3, 0, 0, taillight);
    return m;
}

Canvas MagnetTruck() {
    Canvas m("magnet_truck");
    const uint8_t cab = m.Colour(0xF2B705), cabDark = m.Colour(0xD49B00), glass = m.Colour(0xBFE6F7);
    const uint8_t frame = m.Colour(0x4B5058), deck = m.Colour(0x6B7079), tyre = m.Colour(0x2A2A2E);
    const uint8_t hub = m.Colour(0xC8CCD0), headlight = m.Colour(0xFFF2A8), steel = m.Colour(0x8C939B);
    const uint8_t red = m.Colour(0xD7263D), redDark = m.Colour(0xA81C2F), silver = m.Colour(0xE3E7EB);
    const uint8_t cable = m.Colour(0x2B2D31), stripe = m.Colour(0x1F1F22);
    // A flatbed (z 0..16) behind a cab-over (z 17..22) carrying a crane with a horseshoe magnet.
    m.Box(1, 8, 1, 2, 0, 22, frame);
    m.Box(0, 9, 3, 3, 0, 16, deck);
    // Cross slats replace deck cells at z 1, 4, 7, 10 and 13.
    for (int z = 1; z <= 15; z += 3)
        m.Box(0, 9, 3, 3, z, z, frame);
    Wheels(m, 9, {2, 8}, tyre, hub);
    // Fills the outer columns down to y = 1, where the front wheels belong. That is why these
    // wheels have a call of their own afterwards: drawn together with the rear ones, they would be
    // painted over here.
    m.Box(0, 9, 1, 3, 17, 22, cab);
    Wheels(m, 9, {18}, tyre, hub);
    m.Box(1, 8, 4, 8, 17, 22, cab);
    m.Box(2, 7, 6, 7, 22, 22, glass);
    for (int x : {1, 8})
        m.Box(x, x, 6, 7, 19, 21, glass);
    m.Box(1, 8, 8, 8, 17, 22, cabDark);
    m.Box(1, 8, 4, 4, 22, 22, stripe);
    for (int x : {1, 2, 7, 8})
        m.Set(x, 3, 22, headlight);
    // Crane: a post at the front of the bed and a boom back over it, a cable down to the magnet.
    m.Box(4, 5, 4, 14, 14, 15, steel);
    // The pieces meet end to end going down: boom at y 14..15, cable at y 12..13, magnet top at y
    // = 11. Changing one height means moving its neighbours too.
    m.Box(4, 5, 14, 15, 5, 15, cabDark);
    m.Box(4, 5, 12, 13, 6, 6, cable);
    // The magnet: a red horseshoe opening downwards, silver poles, hanging just above the deck.
    m.Box(1, 8, 10, 11, 4, 8, red);
    m.Box(1, 8, 11, 11, 4, 8, redDark);
    // Two legs at x 1..2 and 7..8 leave the mouth of the horseshoe open between them. The silver
    // tips at y = 5 stay one empty cell above the deck at y = 3.
    for (int x0 : {1, 7}) {
        m.Box(x0, x0 + 1, 6, 9, 4, 8, red);
        m.Box(x0, x0 + 1, 5, 5, 4, 8, silver);
    }
    return m;
}

// A flat ring two cells high around a dark disc one cell high. The middle of the upper layer is
// cut out first, so looking down one sees the disc sunk below the rim.
Canvas Hole() {
    Canvas m("hole");
    const uint8_t rim = m.Colour(0x55585E), rimLight = m.Colour(0x70747B), bolt = m.Colour(0xA3A8AF);
    const uint8_t dark = m.Colour(0x121316), deep = m.Colour(0x1C1E22);
    constexpr double C = 8.0;
    m.Cylinder(C, C, 8.0, 0, 1, rim);
    m.Cylinder(C, C, 5.5, 1, 1, 0);
    m.Cylinder(C, C, 5.5, 0, 0, dark);
    m.Recolour([&](int x, int y, int z, uint8_t c) -> uint8_t {
        // Floor cells are settled here and the side of the rim on the next line, so the bolt
        // pattern applies only to the top.
        if (c == dark) return Noise(x, y, z, 6) < 0.3 ? deep : 0;
        if (y != 1) return 0;
        // Eight bolts around the top of the rim, the rest of it a shade lighter than the side.
        const double angle = std::atan2(z + 0.5 - C, x + 0.5 - C) + std::numbers::pi;
        const double r = std::hypot(z + 0.5 - C, x + 0.5 - C);
        const double sector = angle / (2 * std::numbers::pi / 8);
        // The ring spans radius 5.5 to 8, and bolts sit in the band from 6.2 to 7.3. Each is the
        // first 12% of a 45 degree sector, about 5 degrees wide.
        if (r > 6.2 && r < 7.3 && sector - std::floor(sector) < 0.12) return bolt;
        return rimLight;
    });
    return m;
}

Canvas SellMachine() {
    Canvas m("sell_machine");
    const uint8_t body = m.Colour(0x2E86DE), bodyDark = m.Colour(0x2468B0), band = m.Colour(0xFFD23F);
    const uint8_t hopper = m.Colour(0xFF8C1A), hopperRim = m.Colour(0xFFD23F), inside = m.Colour(0x1A1C20);
    const uint8_t plinth = m.Colour(0x3D4148), belt = m.Colour(0x2B2B2E), roller = m.Colour(0x5A5D63);
    const uint8_t steel = m.Colour(0xB4BAC2), green = m.Colour(0x2ECC71), greenDark = m.Colour(0x1E9E55);
    const uint8_t white = m.Colour(0xFFFFFF), slot = m.Colour(0x101114);
    // The body stands at z 6..21; the conveyor runs out of its front (towards -z) over z 0..5.
    const int X0 = 1, X1 = 18, Z0 = 6, Z1 = 21, TOP = 12;
    m.Box(X0 - 1, X1 + 1, 0, 0, Z0 - 1, Z1 + 1, plinth);
    m.Box(X0, X1, 1, TOP, Z0, Z1, body);
    m.Recolour([&](int x, int y, int z, uint8_t c) -> uint8_t {
        if (c != body) return 0;
        // Tested before the edges so that the band runs round the corners without a break.
        if (y == TOP - 2) return band;
        // The three comparisons are added before >= applies, so a cell on two or more of the side
        // and top faces counts as an edge.
        const bool edge = (x == X0 || x == X1) + (z == Z0 || z == Z1) + (y == TOP) >= 2;
        return edge ? bodyDark : 0;
    });
    // Hopper: a funnel widening upwards from an opening in the roof.
    for (int k = 0; k <= 4; ++k) {
        // The ring grows by one cell on each side per layer, from x 5..14, z 10..17 at y = 13 to x
        // 1..18, z 6..21 at y = 17, where it matches the outline of the body.
        const int y = TOP + 1 + k, x0 = 5 - k, x1 = 14 + k, z0 = Z0 + 4 - k, z1 = Z1 - 4 + k;
        m.Box(x0, x1, y, y, z0, z1, k == 4 ? hopperRim : hopper);
        m.Box(x0 + 1, x1 - 1, y, y, z0 + 1, z1 - 1, 0);
    }
    // Exactly the area inside the lowest hopper ring: x 6..13, z 11..16.
    m.Box(6, 13, TOP, TOP, Z0 + 5, Z1 - 5, inside);
    // Conveyor exit: a dark mouth low on the front and a belt on legs coming out of it.
    m.Box(6, 13, 2, 6, Z0, Z0, inside);
    // The belt runs on into the mouth at z = 6, so it appears to come from inside. It has to
    // follow the dark box, which would otherwise hide its end.
    m.Box(6, 13, 3, 3, 0, Z0, belt);
    for (int z = 0; z < Z0; z += 2)
        m.Box(6, 13, 3, 3, z, z, roller);
    for (int x : {5, 14}) {
        m.Box(x, x, 3, 4, 0, Z0 - 1, steel);
        m.Box(x, x, 1, 2, 1, 1, steel);
    }
    // Money slot with a bill half out on the front right, a green sign on the front left.
    m.Box(14, 17, 6, 9, Z0, Z0, band);
    m.Box(15, 16, 7, 8, Z0, Z0, slot);
    // One cell in front of the slot, so the bill sticks out of the machine.
    m.Box(15, 16, 7, 7, Z0 - 1, Z0 - 1, green);
    m.Box(2, 5, 6, 9, Z0, Z0, greenDark);
    m.Box(3, 4, 7, 8, Z0, Z0, green);
    m.Set(3, 8, Z0, white), m.Set(4, 7, Z0, white);
    return m;
}

Canvas MoneyBill() {
    Canvas m("money_bill");
    const uint8_t green = m.Colour(0x3DAA5C), border = m.Colour(0x2A8446), light = m.Colour(0x9BE3A8);
    const uint8_t ink = m.Colour(0x1F6B38);
    // Flat, one cell thick: 10 long (x) by 5 wide (z).
    m.Box(0, 9, 0, 0, 0, 4, border);
    m.Box(1, 8, 0, 0, 1, 3, green);
    m.Box(4, 5, 0, 0, 1, 3, light);
    m.Set(4, 0, 2, ink), m.Set(5, 0, 2, ink);
    m.Set(2, 0, 2, light), m.Set(7, 0, 2, light);
    return m;
}

Canvas Bench() {
    Canvas m("bench");
    const uint8_t slatA = m.Colour(0xC98B4F), slatB = m.Colour(0xB07740), iron = m.Colour(0x33373D);
    // Length along x; the seat at y 3, the back rest on the far side (z = 4).
    for (int x : {1, 12}) {
        m.Box(x, x, 0, 2, 0, 0, iron);
        m.Box(x, x, 0, 2, 3, 3, iron);
        m.Box(x, x, 2, 2, 0, 3, iron);
        m.Box(x, x, 3, 8, 4, 4, iron);
    }
    for (int z = 0; z <= 3; ++z)
        m.Box(0, 13, 3, 3, z, z, z % 2 == 0 ? slatA : slatB);
    // The slats cross the iron uprights in the same plane, z = 4, and replace them where they
    // meet.
    for (int y : {5, 7})
        m.Box(0, 13, y, y, 4, 4, y == 5 ? slatA : slatB);
    return m;
}

// The axis at 3.5 is the middle of cell 3, so the discs are symmetrical about one column and the
// knob at (3, 9, 3) stands exactly on it.
Canvas Hydrant() {
    Canvas m("hydrant");
    const uint8_t red = m.Colour(0xD63A2F), redDark = m.Colour(0xA92C24), cap = m.Colour(0xE8C547);
    const uint8_t bolt = m.Colour(0xB9BEC4);
    m.Cylinder(3.5, 3.5, 3.0, 0, 0, redDark);
    m.Cylinder(3.5, 3.5, 2.2, 1, 7, red);
    // At radius 2.7 the disc takes in the cells 2.24 from the axis that the 2.2 body leaves out,
    // which makes a raised collar.
    m.Cylinder(3.5, 3.5, 2.7, 6, 6, redDark);
    m.Cylinder(3.5, 3.5, 1.6, 8, 8, cap);
    m.Set(3, 9, 3, cap);
    // Outlets on both sides and the front, with bolt heads.
    m.Box(0, 0, 3, 4, 3, 3, red), m.Box(6, 6, 3, 4, 3, 3, red);
    m.Box(3, 3, 3, 4, 0, 0, redDark);
    m.Set(0, 4, 3, bolt), m.Set(6, 4, 3, bolt), m.Set(3, 4, 0, bolt);
    return m;
}

Canvas Mailbox() {
    Canvas m("mailbox");
    const uint8_t post = m.Colour(0x5C4632), box = m.Colour(0x2F6FD6), boxDark = m.Colour(0x2457AB);
    const uint8_t flag = m.Colour(0xE23B3B), slot = m.Colour(0x1C2230), plate = m.Colour(0xE9EEF3);
    m.Box(2, 3, 0, 6, 3, 4, post);
    m.Box(0, 5, 7, 10, 0, 7, box);
    m.Box(1, 4, 11, 11, 0, 7, box); // the rounded top
    m.Box(0, 5, 7, 7, 0, 7, boxDark);
    m.Box(1, 4, 9, 9, 0, 0, slot);
    m.Box(2, 3, 8, 8, 0, 0, plate);
    // The flag stands at x = 6, one cell outside the box, with a short arm along z at its top.
    m.Box(6, 6, 9, 12, 5, 5, flag);
    m.Box(6, 6, 12, 12, 3, 4, flag);
    return m;
}

// The lower part of the ellipsoids falls below the grid and is not drawn, which gives the bush a
// flat base on the ground.
Canvas Bush() {
    Canvas m("bush");
    const uint8_t leaf = m.Colour(0x4F9E3C), leafDeep = m.Colour(0x3E8130), leafLight = m.Colour(0x72BE55);
    const uint8_t flower = m.Colour(0xF7A6C4), flowerCore = m.Colour(0xFFE27A);
    m.Ellipsoid(6.0, 2.5, 5.0, 5.5, 3.5, 4.5, leaf);
    m.Ellipsoid(3.5, 3.5, 4.5, 3.2, 3.0, 3.2, leaf);
    m.Ellipsoid(8.5, 3.8, 5.5, 3.2, 3.2, 3.2, leaf);
    m.Recolour([&](int x, int y, int z, uint8_t) -> uint8_t {
        const double n = Noise(x, y, z, 7);
        const bool top = m.Get(x, y + 1, z) == 0;
        // Flowers are tested first, so they can appear at any height where the cell above is
        // empty: 6% of such cells become petals and the next 2% flower cores.
        if (top && n < 0.06) return flower;
        if (top && n < 0.08) return flowerCore;
        if (y < 2) return leafDeep;
        return n < 0.3 ? leafDeep : (n > 0.75 ? leafLight : 0);
    });
    return m;
}

Canvas TrafficCone() {
    Canvas m("traffic_cone");
    const uint8_t orange = m.Colour(0xFF7A1A), white = m.Colour(0xF5F5F2), base = m.Colour(0x2A2C30);
    m.Box(0, 6, 0, 0, 0, 6, base);
    constexpr int HEIGHT = 10;
    for (int y = 1; y <= HEIGHT; ++y) {
        // The radius falls evenly from 3.2 at y = 1 to 0.7 at y = 10. Multiplying by 2.5 first
        // keeps the sum in floating point; (y - 1) / (HEIGHT - 1) on its own would be an integer
        // division.
        const double r = 3.2 - 2.5 * (y - 1) / (HEIGHT - 1);
        m.Cylinder(3.5, 3.5, r, y, y, y == 4 || y == 5 || y == 8 ? white : orange);
    }
    return m;
}

Canvas SmallHouse() {
    Canvas m("small_house");
    const uint8_t wall = m.Colour(0xF7D9A8), wallShade = m.Colour(0xEFCB94), trim = m.Colour(0xFFFFFF);
    const uint8_t roof = m.Colour(0x3F7CC4), roofDark = m.Colour(0x2F62A0), door = m.Colour(0x2F9E6B);
    const uint8_t glass = m.Colour(0x9ED8F5), stone = m.Colour(0x9C9A96), mat = m.Colour(0xB5523B);
    const int X0 = 1, X1 = 14, Z0 = 1, Z1 = 12, TOP = 8;
    m.Box(X0, X1, 0, 0, Z0, Z1, stone);
    m.Box(X0, X1, 1, TOP, Z0, Z1, wall);
    m.Box(X0 + 1, X1 - 1, 1, TOP, Z0 + 1, Z1 - 1, 0);
    m.Recolour([&](int x, int y, int z, uint8_t c) {
        return c == wall && Noise(x, y, z, 8) < 0.25 ? wallShade : 0;
    });
    // Covers the whole top layer, so the inside has to be opened again afterwards; a white ring on
    // top of the walls remains.
    m.Box(X0, X1, TOP, TOP, Z0, Z1, trim);
    m.Box(X0 + 1, X1 - 1, TOP, TOP, Z0 + 1, Z1 - 1, 0);
    m.Box(6, 8, 1, 5, Z0, Z0, door);
    m.Set(8, 3, Z0, trim);
    for (int x0 : {2, 10}) {
        // Trim and glass are equally wide here, so the white shows only above and below the panes.
        m.Box(x0, x0 + 2, 3, 6, Z0, Z0, trim);
        m.Box(x0, x0 + 2, 4, 5, Z0, Z0, glass);
    }
    for (int x : {X0, X1}) {
        m.Box(x, x, 3, 6, 5, 8, trim);
        m.Box(x, x, 4, 5, 5, 8, glass);
    }
    m.Box(5, 9, 0, 0, 0, 0, mat); // door mat
    // A hipped roof: each layer one cell in from the one below, solid so no gap opens.
    for (int k = 0;; ++k) {
        // Layer 0 covers x 0..15, z 0..13 and overhangs the walls by one cell. The depth runs out
        // first: layer 6 is x 6..9, z 6..7, and layer 7 would have z0 above z1, which ends the
        // loop.
        const int x0 = X0 - 1 + k, x1 = X1 + 1 - k, z0 = Z0 - 1 + k, z1 = Z1 + 1 - k;
        if (x0 > x1 || z0 > z1) break;
        m.Box(x0, x1, TOP + 1 + k, TOP + 1 + k, z0, z1, k % 2 == 0 ? roof : roofDark);
    }
    return m;
}

} // namespace

// The models are returned in the order they are added here, the themed ones after the rest. Each
// builder starts from its own empty Canvas, so their order has no effect on how a model looks.
std::vector<Canvas> AllModels() {
    std::vector<Canvas> models;
    models.push_back(House());
    models.push_back(Tree());
    models.push_back(Fence());
    models.push_back(Car());
    models.push_back(Barrel());
    models.push_back(Rock());
    models.push_back(Crate());
    models.push_back(LampPost());
    models.push_back(Pickup());
    models.push_back(MagnetTruck());
    models.push_back(Hole());
    models.push_back(SellMachine());
    models.push_back(MoneyBill());
    models.push_back(Bench());
    models.push_back(Hydrant());
    models.push_back(Mailbox());
    models.push_back(Bush());
    models.push_back(TrafficCone());
    models.push_back(SmallHouse());
    // The loop keeps the returned vector alive until it ends, so its elements can be moved from.
    // That avoids copying the 262,144 cells of each model.
    for (auto& m : ThemeModels())
        models.push_back(std::move(m));
    return models;
}

} // namespace VoxGen
