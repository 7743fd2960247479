// Clips by key under "Audio/", players and overlapping one-shots on SDL's dummy device, and a run
// without any device that stays silent and harmless.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/support/TestLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;

TEST(AudioTest, ClipsLoadByKeyAndBadFilesAreRefused) {
    VornTest::TempDir dir;
    dir.Write("Audio/bad.wav", "this is not a sound");
    AssetStore sounds(VORN_ASSETS_DIR);
    RegisterAudioAssetLoaders(sounds);
    for (const char* key : {"game_over", "coin_collect", "equip"}) {
        auto clip = sounds.Load<AudioClip>(std::string("Audio/") + key);
        ASSERT_NE(clip, nullptr) << key;
        EXPECT_EQ(clip->GetFormat(), AudioClip::Format::Wav);
        EXPECT_GT(clip->Length(), 0.1f) << key;
        EXPECT_LT(clip->Length(), 2.5f) << key;
    }
    AssetStore other(dir.Path());
    RegisterAudioAssetLoaders(other);
    LogCapture log;
    EXPECT_EQ(other.Load<AudioClip>("Audio/bad"), nullptr);
    EXPECT_TRUE(log.Contains("neither a WAV nor an Ogg Vorbis file"));
    EXPECT_EQ(other.Load<AudioClip>("Audio/missing"), nullptr);
}

TEST(AudioTest, OneShotsOverlapAndAPlayerRestartsItsOwnClip) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    VornTest::TestLoop t;
    auto* audio = t.loop.AddSystem(std::make_unique<AudioSystem>(true));
    ASSERT_TRUE(audio->IsOpen());
    RegisterAudioAssetLoaders(*t.systems.assets);
    auto clip = t.systems.assets->Load<AudioClip>("Audio/game_over");
    ASSERT_NE(clip, nullptr);
    auto* source = t.World().CreateNode("Speaker")->AddComponent<AudioSource>();

    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    EXPECT_EQ(audio->PlayingCount(), 2);

    source->SetClip(clip);
    source->Play();
    source->Play(); // from the start again, on one channel
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->PlayingCount(), 3);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->PlayingCount(), 2); // the one-shots go on
    audio->StopAll();
}

TEST(AudioTest, WithoutADeviceEverythingIsSilentAndLoggedOnce) {
    struct Case {
        const char* what;
        bool open;
        const char* driver;
    };
    for (const Case& c :
         {Case{"audio off", false, "dummy"}, Case{"no such driver", true, "no-such-driver"}}) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, c.driver, SDL_HINT_OVERRIDE);
        LogCapture log;
        VornTest::TestLoop t;
        auto* audio = t.loop.AddSystem(std::make_unique<AudioSystem>(c.open));
        EXPECT_FALSE(audio->IsOpen()) << c.what;
        RegisterAudioAssetLoaders(*t.systems.assets);
        auto clip = t.systems.assets->Load<AudioClip>("Audio/equip");
        ASSERT_NE(clip, nullptr) << "clips load without a device: " << c.what;
        auto* source = t.World().CreateNode("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->PlayOneShot(clip);
        source->Play();
        t.Step(2);
        EXPECT_FALSE(source->IsPlaying()) << c.what;
        EXPECT_EQ(audio->PlayingCount(), 0) << c.what;
        EXPECT_EQ(log.CountContaining("Audio:"), 1) << c.what;
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}
