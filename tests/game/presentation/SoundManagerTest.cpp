// The sound manager: its players, its clip cache, and the sound option read at every request.
// Playback is observed on SDL's dummy audio device (channels playing).
#include "game/presentation/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "game/persistence/Preference.h"
#include "tests/support/GameTestLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;
using Vorn::Preference;
using Vorn::SoundManager;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() : assets(), game(assets.Path()) {}
    void SetUp() override {
        for (const char* key : {"coin_collect", "equip"})
            CopySound(key);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audio = game.Loop().AddSystem(std::make_unique<AudioSystem>(true));
        ASSERT_TRUE(audio->IsOpen());
        RegisterAudioAssetLoaders(*game.Systems().assets);
    }
    void TearDown() override { audio->StopAll(); }
    void CopySound(const std::string& key) const {
        std::filesystem::create_directories(assets.Path() / "Audio");
        std::filesystem::copy_file(std::filesystem::path(VORN_ASSETS_DIR) / "Audio" / (key + ".wav"),
                                   assets.Path() / "Audio" / (key + ".wav"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    size_t CachedClips() { return game.Systems().assets->CachedCount(); }

    VornTest::TempDir assets;
    VornTest::GameTestLoop game;
    AudioSystem* audio = nullptr;
};

} // namespace

TEST_F(SoundManagerTest, WithSoundOffNothingPlaysAndNothingLoads) {
    ASSERT_FALSE(Preference::Instance()->SfxOn()); // a fresh installation
    SoundManager* sound = SoundManager::Instance();
    size_t cached = CachedClips();
    sound->PlaySFX("coin_collect");
    EXPECT_EQ(audio->PlayingCount(), 0);
    EXPECT_TRUE(sound->dict.empty());
    EXPECT_EQ(CachedClips(), cached);

    Preference::Instance()->SetSfxOn(true);
    sound->PlaySFX("coin_collect");
    sound->PlaySFX("coin_collect"); // overlaps the first
    EXPECT_EQ(audio->PlayingCount(), 2);
    // Turning the option off stops nothing already playing, only later requests.
    Preference::Instance()->SetSfxOn(false);
    sound->PlaySFX("equip");
    EXPECT_EQ(audio->PlayingCount(), 2);
    EXPECT_EQ(sound->dict.count("equip"), 0u);
}

TEST_F(SoundManagerTest, FoundClipsAreCachedMissingOnesAreTriedAgain) {
    Preference::Instance()->SetSfxOn(true);
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySFX("equip");
    ASSERT_EQ(sound->dict.count("equip"), 1u);
    // Cached: it plays again with its file gone.
    std::filesystem::remove(assets.Path() / "Audio" / "equip.wav");
    game.Systems().assets->ReleaseUnused();
    sound->PlaySFX("equip");
    EXPECT_EQ(audio->PlayingCount(), 2);

    sound->PlaySFX("game_over"); // not there yet
    EXPECT_EQ(sound->dict.count("game_over"), 0u);
    EXPECT_EQ(audio->PlayingCount(), 2);
    CopySound("game_over");
    sound->PlaySFX("game_over");
    EXPECT_EQ(sound->dict.count("game_over"), 1u);
    EXPECT_EQ(audio->PlayingCount(), 3);
}

TEST_F(SoundManagerTest, PlayersAndThePreloadList) {
    struct Case {
        const char* what;
        int existingPlayers;
        int playersAfter;
        bool firstIsExisting;
    };
    for (const Case& c :
         {Case{"no player", 0, 2, false}, Case{"one player", 1, 3, false}, Case{"two players", 2, 2, true}}) {
        Node* n = game.World().CreateInactiveNode("Sound");
        AudioSource* existing = nullptr;
        for (int i = 0; i < c.existingPlayers; ++i) {
            auto* p = n->AddComponent<AudioSource>();
            if (!existing) existing = p;
        }
        auto* sound = n->AddComponent<SoundManager>();
        sound->list = {"coin_collect", "nothing_here", "equip", "coin_collect"};
        n->SetActive(true);
        EXPECT_EQ(n->GetComponents<AudioSource>().size(), static_cast<size_t>(c.playersAfter)) << c.what;
        ASSERT_TRUE(sound->sfxPlayer) << c.what;
        EXPECT_EQ(sound->sfxPlayer.Get() == existing, c.firstIsExisting) << c.what;
        EXPECT_EQ(sound->dict.size(), 2u) << c.what;
        EXPECT_EQ(sound->dict.count("nothing_here"), 0u) << c.what;
        game.World().Destroy(n);
        game.Step();
    }
}
