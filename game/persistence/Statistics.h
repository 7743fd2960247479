// Play statistics kept in the preference store: the play count and whether the rating prompt has
// been shown. Read once when the service is created; every change is written through at once.
#pragma once

#include "game/core/Singleton.h"

namespace Vorn {

class Statistics : public Singleton<Statistics> {
public:
    static constexpr const char* RATING_REQUEST_SHOWN = "RatingRequestShown";
    static constexpr const char* PLAY_COUNT = "PlayCount";

    bool RatingRequestShown() const { return ratingRequestShown; }
    void SetRatingRequestShown(bool value);
    int PlayCount() const { return playCount; }
    void SetPlayCount(int value);

protected:
    void OnCreate() override;
    /// Writes the store to disk, as Preference does.
    void OnServiceQuit() override;

private:
    bool ratingRequestShown = false;
    int playCount = 0;
};

} // namespace Vorn
