// What the autoplay bot writes down about each level it wins: one log line a level, read by the
// balance simulator (tools/balance). It holds the level and its name, its pieces, the seconds of
// play it took over all its tries (game time, leaving out the rewarded videos watched for
// upgrades), the tries lost, the coins earned and spent on upgrades while
// it was played, the upgrade levels at its end and the price of the cheapest upgrade to buy next,
// with the frame and the game time of the run at the win. Beside it, one line with the allocator's
// figures at the win (the live heap and what the allocator holds), read by the soak (tools/balance)
// to tell growth in the game from an allocator that keeps freed memory.
#pragma once

#include <string>

namespace VornApp {

class AutoplayRecord {
public:
    /// Starts every record line in the log; the rest of the line is one JSON object.
    static constexpr const char* PREFIX = "Autoplay: level record ";
    /// Starts the allocator's line after each record; the rest is one JSON object (bytes).
    static constexpr const char* HEAP_PREFIX = "Autoplay: heap after level ";

    /// Once a frame, before the bot plays.
    void Frame();

private:
    struct Levels {
        int power = 0;
        int range = 0;
        int capacity = 0;
    };
    void Write(int coinsEarned) const;

    bool started_ = false;
    int won_ = 0;
    int lost_ = 0;
    int earnedBefore_ = 0;
    Levels levels_;
    // The level being played and what it has cost so far.
    int level_ = 0;
    std::string name_;
    int pieces_ = 0;
    double seconds_ = 0;
    int losses_ = 0;
    int spent_ = 0;
};

} // namespace VornApp
