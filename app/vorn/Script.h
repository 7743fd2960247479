// A play script: the JSON array of steps that `vorn --script FILE` plays, one after another from
// the first frame. Positions are in the 1080 x 1920 reference space of the canvas, (0, 0) at the
// top left. The steps:
//
//   {"wait": S}                       S seconds of game time      ({"waitReal": S}: real time)
//   {"waitFor": PATH, "timeout": S}   until the UI node at PATH is active and visible
//   {"tap": PATH}                     a finger down and up on the node's centre
//   {"tapText": TEXT}                 the same on the topmost visible label reading TEXT
//   {"tapAt": [X, Y]}                 a tap at a point
//   {"drag": {"from": [X, Y], "to": [X, Y], "seconds": S}}   a held finger moved, then lifted
//   {"hold": {"at": [X, Y], "to": [X, Y], "seconds": S}}     a held drag that stays at `to` S seconds
//   {"driveTo": WORLD_PATH, "timeout": S}   joystick towards a node of the current level
//   {"back": true}                    the back key
//   {"snapshot": NAME}                the UI, profile and preferences, to --snapshots
//   {"screenshot": FILE}              a PNG of this frame
#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <string>
#include <vector>

namespace VornApp {

struct ScriptStep {
    enum class Kind {
        Wait,
        WaitReal,
        WaitFor,
        Tap,
        TapText,
        TapAt,
        Drag,
        Hold,
        DriveTo,
        Back,
        Snapshot,
        Screenshot,
        WaitForText
    };
    Kind kind = Kind::Wait;
    std::string target; ///< PATH, WORLD_PATH, TEXT, snapshot NAME or screenshot FILE
    double seconds = 0; ///< wait, drag and hold durations; waitFor, waitForText and driveTo timeouts
    Engine::Vec2 from;  ///< tapAt's point, drag's start, hold's press (reference space)
    Engine::Vec2 to;    ///< drag's end, hold's held point (reference space)

    /// "tap Home/Shop", "wait 2": how error lines name the step.
    std::string Describe() const;
};

/// Seconds a waitFor or driveTo waits when the step gives no timeout.
inline constexpr double SCRIPT_DEFAULT_TIMEOUT = 10.0;
/// Largest script file read, and most steps taken from it.
inline constexpr size_t SCRIPT_MAX_BYTES = 1 << 20;
inline constexpr size_t SCRIPT_MAX_STEPS = 10000;

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error; ///< non-empty: why the script cannot be played (names the step's index)
};

ScriptParse ParseScript(const std::string& text);
ScriptParse LoadScript(const std::filesystem::path& file);

} // namespace VornApp
