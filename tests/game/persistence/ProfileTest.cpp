// The profile: first start, the coin setter's sound and event, skin ownership by substring, the
// round and price rules, load repairs, foreign and damaged save files (kept aside), the deferred
// save and the report.
#include "game/persistence/Profile.h"
#include "engine/audio/AudioClip.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Report.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveWorker.h"
#include "game/persistence/SkinPrices.h"
#include "game/presentation/SoundManager.h"
#include "tests/game/persistence/PersistenceTestSupport.h"
#include "tests/support/GameTestLoop.h"

#include <array>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vorn;
using namespace PersistenceTest;

namespace {

const std::string FRESH_DOCUMENT =
    R"({"nCoins":0,"level":1,"difficulty":0.0,"tutorial":true,"characterSkin":"skin_01",)"
    R"("characterSkins":["skin_01"],"highscores":[],"round":0,"bonusPlayed":false,"userName":"",)"
    R"("levelPower":1,"levelRange":1,"levelCapacity":1})";

/// Runs frames, then waits for the save thread to write what they handed over.
void StepAndWait(VornTest::GameTestLoop& t, int frames = 1) {
    t.Step(frames);
    Profile::Instance()->Flush();
}

TEST(Profile, FirstStartGivesAFreshRecordWrittenOnTheNextFrame) {
    VornTest::GameTestLoop t;
    Engine::LogCapture log;
    Profile* profile = Profile::Instance();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Level(), 1);
    EXPECT_EQ(profile->CoinAmount(), 0);
    EXPECT_EQ(profile->LevelPower(), 1);
    EXPECT_EQ(profile->LevelRange(), 1);
    EXPECT_EQ(profile->LevelCapacity(), 1);
    EXPECT_TRUE(profile->Tutorial());
    EXPECT_EQ(profile->CharacterSkinName(), "skin_01");
    EXPECT_TRUE(profile->CharacterSkinOwned("skin_01"));
    EXPECT_EQ(profile->CharacterSkinAmount(), 1);
    ASSERT_NE(profile->CharacterSkin(), nullptr);
    EXPECT_EQ(profile->CharacterSkin()->id, "skin_01");
    EXPECT_LE(std::chrono::system_clock::now() - profile->FirstOpenTime(), std::chrono::minutes(1));
    EXPECT_TRUE(log.Contains("no save file at"));
    EXPECT_FALSE(std::filesystem::exists(t.data.Path() / "save.dat"));

    StepAndWait(t);
    const std::string text = ReadAll(t.data.Path() / "save.dat");
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(ReadSave(t.data.Path()), FRESH_DOCUMENT);
    // Salt, IV and whole 32-byte blocks, in Base64.
    const std::size_t raw = 64 + 32 * (FRESH_DOCUMENT.size() / 32 + 1);
    EXPECT_EQ(text.size(), 4 * ((raw + 2) / 3));
}

TEST(Profile, ARiseInCoinsPlaysTheCoinSoundAndEveryChangeIsAnnouncedAndSaved) {
    VornTest::GameTestLoop t;
    Engine::RegisterAudioAssetLoaders(*t.Systems().assets);
    Preference::Instance()->SetSfxOn(true);
    // The sound manager loads a clip when it is asked to play it: its cache shows the requests.
    const auto coinSoundAskedFor = [] { return SoundManager::Instance()->dict.count("coin_collect") > 0; };
    Profile* profile = Profile::Instance();
    EventCounter changed(EventType::CoinAmountChanged);
    t.Step();

    profile->SetCoinAmount(-30); // spending (no lower bound)
    profile->SetCoinAmount(-30); // no change is still announced
    EXPECT_FALSE(coinSoundAskedFor());
    StepAndWait(t, 2);
    EXPECT_EQ(changed.count, 2);
    EXPECT_NE(ReadSave(t.data.Path()).find(R"("nCoins":-30,)"), std::string::npos);

    profile->SetCoinAmount(20); // a rise of 50
    EXPECT_TRUE(coinSoundAskedFor());
    StepAndWait(t);
    EXPECT_EQ(changed.count, 3);
    EXPECT_NE(ReadSave(t.data.Path()).find(R"("nCoins":20,)"), std::string::npos);
}

TEST(Profile, OwnershipIsBySubstringOfAnOwnedId) {
    VornTest::GameTestLoop t;
    WriteSave(t.data.Path(), R"({"characterSkin":"skin_10","characterSkins":["skin_10"]})");
    Profile* profile = Profile::Instance();
    const std::pair<const char*, bool> cases[] = {
        {"skin_10", true}, {"skin_1", true},  {"in_1", true},      {"", true},
        {"Skin_1", false}, {"skin_2", false}, {"skin_100", false},
    };
    for (const auto& [id, owned] : cases)
        EXPECT_EQ(profile->CharacterSkinOwned(id), owned) << id;

    profile->AddCharacterSkin("skin_1"); // counts as owned already
    EXPECT_EQ(profile->CharacterSkinAmount(), 1);
    profile->AddCharacterSkin("skin_2");
    EXPECT_EQ(profile->Data()->characterSkins, (std::vector<std::string>{"skin_10", "skin_2"}));
}

TEST(Profile, RoundAboveFourStartsAgainAtOne) {
    VornTest::GameTestLoop t;
    Profile* profile = Profile::Instance();
    const std::pair<int, int> cases[] = {{5, 1}, {4, 4}, {1, 1}, {0, 0}, {1000, 1}, {-2, -2}};
    for (const auto& [set, stored] : cases) {
        profile->SetRound(set);
        EXPECT_EQ(profile->Round(), stored) << set;
    }
}

TEST(Profile, CharacterPriceFollowsTheTableByOwnedSkinsAndStaysAtItsEnd) {
    const std::array<int, 5> five = {10, 20, 30, 40, 50};
    const std::pair<int, int> fiveCases[] = {{3, 30}, {9, 50}, {1, 10}, {0, 10}, {-7, 10}};
    for (const auto& [owned, price] : fiveCases)
        EXPECT_EQ(PriceForOwnedSkins(five, owned), price) << owned;
    EXPECT_EQ(PriceForOwnedSkins({}, 3), 0);

    VornTest::GameTestLoop t;
    Profile* profile = Profile::Instance();
    const int expected[] = {200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (int owned = 1; owned <= 15; ++owned) {
        ASSERT_EQ(profile->CharacterSkinAmount(), owned);
        EXPECT_EQ(profile->CharacterPrice(), expected[owned - 1]) << owned << " skins owned";
        profile->AddCharacterSkin("extra_" + std::to_string(100 + owned)); // no id contains another
    }
}

TEST(Profile, LoadRepairsTheRecordAgainstTheCatalogueButWritesOnlyWithTheNextChange) {
    struct Case {
        const char* document;
        int level;
        std::vector<std::string> owned;
        const char* equipped;
        const char* resolved; // CharacterSkin()
    };
    const Case cases[] = {
        {R"({"level":-3})", 1, {"skin_01"}, "skin_01", "skin_01"},
        {R"({"level":4,"characterSkins":["skin_05","skin_02"]})",
         4,
         {"skin_05", "skin_02"},
         "skin_05",
         "skin_05"},
        {R"({"characterSkin":"ghost","characterSkins":["skin_03"]})", 1, {"skin_03"}, "ghost", "skin_01"},
        {R"({"characterSkin":"skin_04","characterSkins":null,"highscores":null})",
         1,
         {"skin_01"},
         "skin_04",
         "skin_04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        VornTest::GameTestLoop t;
        WriteSave(t.data.Path(), c.document);
        const std::string before = ReadAll(t.data.Path() / "save.dat");
        Profile* profile = Profile::Instance();
        EXPECT_EQ(profile->Level(), c.level);
        EXPECT_EQ(profile->Data()->characterSkins, c.owned);
        EXPECT_EQ(profile->CharacterSkinName(), c.equipped);
        ASSERT_NE(profile->CharacterSkin(), nullptr);
        EXPECT_EQ(profile->CharacterSkin()->id, c.resolved);
        EXPECT_TRUE(profile->Highscores().empty());
        StepAndWait(t, 2);
        EXPECT_EQ(ReadAll(t.data.Path() / "save.dat"), before);
        profile->RequestSave();
        StepAndWait(t);
        EXPECT_NE(ReadSave(t.data.Path()).find(std::string(R"("characterSkin":")") + c.equipped + "\""),
                  std::string::npos);
    }
}

TEST(Profile, UnusableFieldsKeepTheirFreshValueAndUnknownKeysAreIgnored) {
    VornTest::GameTestLoop t;
    WriteSave(t.data.Path(),
              R"({"nCoins":"many","level":7,"difficulty":1e300,"levelPower":3000000000,)"
              R"("tutorial":0,"highscores":[1,"x"],"future":{"a":1},"round":2.5,"levelRange":3})");
    Engine::LogCapture log;
    Profile* profile = Profile::Instance();
    EXPECT_EQ(profile->CoinAmount(), 0);
    EXPECT_EQ(profile->Level(), 7);
    EXPECT_EQ(profile->Difficulty(), 0.0f);
    EXPECT_EQ(profile->LevelPower(), 1);
    EXPECT_EQ(profile->LevelRange(), 3);
    EXPECT_TRUE(profile->Tutorial());
    EXPECT_TRUE(profile->Highscores().empty());
    EXPECT_EQ(profile->Round(), 0);
    for (const char* key :
         {"\"nCoins\"", "\"difficulty\"", "\"levelPower\"", "\"tutorial\"", "\"highscores\"", "\"round\""})
        EXPECT_TRUE(log.Contains(key)) << key;
    EXPECT_FALSE(log.Contains("\"future\""));
    EXPECT_FALSE(std::filesystem::exists(t.data.Path() / "save.dat.bad"));
}

TEST(Profile, AFileThatDoesNotReadBackIsKeptAsideAndAFreshProfileReplacesIt) {
    struct Case {
        const char* name;
        std::string content;
    };
    auto encrypt = [](const std::string& plain, const std::string& pass) {
        return Security::Encrypt(plain, pass).Value();
    };
    const Case cases[] = {
        {"foreign pass phrase", encrypt(R"({"nCoins":999,"level":9})", "Other123")},
        {"not Base64", "this is not a save file"},
        {"empty", ""},
        {"truncated", encrypt(R"({"nCoins":999,"level":9})", SaveSettings::Passphase()).substr(0, 100)},
        {"not JSON", encrypt("nCoins=999", SaveSettings::Passphase())},
        {"not an object", encrypt("[999]", SaveSettings::Passphase())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VornTest::GameTestLoop t;
        std::ofstream(t.data.Path() / "save.dat", std::ios::binary) << c.content;
        Engine::LogCapture log;
        Profile* profile = Profile::Instance();
        EXPECT_EQ(profile->CoinAmount(), 0);
        EXPECT_EQ(profile->Level(), 1);
        EXPECT_EQ(ReadAll(t.data.Path() / "save.dat.bad"), c.content);
        EXPECT_TRUE(log.Contains("kept as save.dat.bad"));
        EXPECT_FALSE(log.Contains(SaveSettings::Passphase()));
        StepAndWait(t);
        EXPECT_EQ(ReadSave(t.data.Path()), FRESH_DOCUMENT);
    }
}

TEST(Profile, LevelsOutsideTheirRangeAreClampedOnLoadWithAWarningNamingTheKey) {
    struct Case {
        const char* document;
        const char* key;
        int level, power, range, capacity;
    };
    const Case cases[] = {
        {R"({"level":2147483647})", "\"level\" is 2147483647", 1000000, 1, 1, 1},
        {R"({"level":0})", "\"level\" is 0", 1, 1, 1, 1},
        {R"({"levelCapacity":-2147483648})", "\"levelCapacity\" is -2147483648", 1, 1, 1, 1},
        {R"({"levelCapacity":2147483647})", "\"levelCapacity\" is 2147483647", 1, 1, 1, 1000000},
        {R"({"levelPower":0,"levelRange":1000001})", "\"levelRange\" is 1000001", 1, 1, 1000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        VornTest::GameTestLoop t;
        WriteSave(t.data.Path(), c.document);
        Engine::LogCapture log;
        Profile* profile = Profile::Instance();
        EXPECT_EQ(profile->Level(), c.level);
        EXPECT_EQ(profile->LevelPower(), c.power);
        EXPECT_EQ(profile->LevelRange(), c.range);
        EXPECT_EQ(profile->LevelCapacity(), c.capacity);
        EXPECT_TRUE(log.Contains(c.key));
        EXPECT_GE(log.CountAt(Engine::LogLevel::Warning), 1);
    }
}

TEST(Profile, EachDamagedSaveIsKeptUnderItsOwnNameUpToFive) {
    VornTest::GameTestLoop t;
    const auto file = t.data.Path() / "save.dat";
    std::ofstream(t.data.Path() / "save.dat.bad", std::ios::binary) << "earlier damage";
    std::ofstream(file, std::ios::binary) << "today's damage";
    Engine::LogCapture log;
    Profile::Instance();
    EXPECT_EQ(ReadAll(t.data.Path() / "save.dat.bad"), "today's damage");
    EXPECT_EQ(ReadAll(t.data.Path() / "save.dat.bad.1"), "earlier damage");
    EXPECT_TRUE(log.Contains("kept as save.dat.bad,"));

    // Five copies at most: the oldest goes.
    for (int i = 1; i <= 6; ++i) {
        std::ofstream(file, std::ios::binary) << "damage " << i;
        std::string error;
        EXPECT_EQ(KeepDamagedSave(file, error).filename(), "save.dat.bad") << error;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadAll(t.data.Path() / "save.dat.bad"), "damage 6");
    EXPECT_EQ(ReadAll(t.data.Path() / "save.dat.bad.4"), "damage 2");
    EXPECT_FALSE(std::filesystem::exists(t.data.Path() / "save.dat.bad.5"));
}

TEST(Profile, ASaveThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a link to an endless device",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"no read permission",
         [](const std::filesystem::path& f) {
             std::ofstream(f) << "progress";
             std::filesystem::permissions(f, std::filesystem::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no read permission" && ::geteuid() == 0) continue; // root reads anyway
        VornTest::GameTestLoop t;
        const auto file = t.data.Path() / "save.dat";
        c.make(file);
        const auto kind = std::filesystem::symlink_status(file).type();
        Engine::LogCapture log;
        Profile* profile = Profile::Instance();
        EXPECT_EQ(profile->Level(), 1);
        EXPECT_TRUE(log.Contains("cannot read"));
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 1);
        profile->SetLevel(4);
        t.Step(2);
        t.Loop().Shutdown();
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind) << "untouched";
        EXPECT_FALSE(std::filesystem::exists(t.data.Path() / "save.dat.bad"));
        std::error_code ec; // lets the scratch folder be removed
        std::filesystem::permissions(file, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
}

TEST(Profile, ASaveOverTheSizeLimitIsDamagedAndKeptAside) {
    VornTest::GameTestLoop t;
    const auto file = t.data.Path() / "save.dat";
    std::ofstream(file, std::ios::binary) << std::string(5u << 20, 'A');
    Engine::LogCapture log;
    EXPECT_EQ(Profile::Instance()->Level(), 1);
    EXPECT_TRUE(log.Contains("over the limit"));
    EXPECT_EQ(std::filesystem::file_size(t.data.Path() / "save.dat.bad"), 5u << 20);
}

TEST(Profile, ChangesAreWrittenByTheNextFrameAndTheLastOnesAtQuit) {
    VornTest::GameTestLoop t;
    Profile* profile = Profile::Instance();
    StepAndWait(t);
    const auto file = t.data.Path() / "save.dat";
    const std::string first = ReadAll(file);
    StepAndWait(t, 3);
    EXPECT_EQ(ReadAll(file), first); // nothing changed, nothing written

    profile->SetLevel(3);
    profile->SetLevelPower(2);
    profile->SetUserName("Ana");
    StepAndWait(t);
    const std::string second = ReadAll(file);
    EXPECT_NE(second, first);
    StepAndWait(t);
    EXPECT_EQ(ReadAll(file), second); // written once, not again on later frames

    profile->SetLevelCapacity(5);
    t.Loop().Shutdown(); // no frame follows the change
    EXPECT_NE(
        ReadSave(t.data.Path()).find(R"("userName":"Ana","levelPower":2,"levelRange":1,"levelCapacity":5})"),
        std::string::npos);
}

TEST(Profile, PauseAndLevelEndPutTheRecordOnDiskAtOnceAndFailedWritesAreLogged) {
    VornTest::GameTestLoop t;
    Profile* profile = Profile::Instance();
    StepAndWait(t);
    profile->SetLevel(4);
    t.Loop().SetApplicationPaused(true); // no frame follows: the pause itself writes and waits
    EXPECT_NE(ReadSave(t.data.Path()).find(R"("level":4,)"), std::string::npos);
    t.Loop().SetApplicationPaused(false);

    // A folder in the file's place: the write fails on the save thread, the warning comes from
    // the main thread, and the game goes on.
    std::filesystem::remove(t.data.Path() / "save.dat");
    std::filesystem::create_directories(t.data.Path() / "save.dat" / "x");
    Engine::LogCapture log;
    profile->SetLevel(5);
    StepAndWait(t);
    EXPECT_TRUE(log.Contains("the save file could not be written"));
    EXPECT_EQ(profile->Level(), 5);
}

TEST(SaveWorker, ChangesCoalesceSoThatOnlyTheNewestWaitingRecordIsWritten) {
    VornTest::TempDir dir;
    const auto file = dir.Path() / "save.dat";
    SaveWorker worker;
    UserData data = UserData::Fresh();
    constexpr int SUBMITS = 200;
    for (int i = 1; i <= SUBMITS; ++i) {
        data.nCoins = i;
        worker.Submit(file, data, SaveSettings::Passphase());
    }
    worker.Flush();
    EXPECT_NE(ReadSave(dir.Path()).find(R"("nCoins":200,)"), std::string::npos);
    // One in flight and one waiting at most: every other record was replaced before its turn.
    EXPECT_EQ(worker.Written() + worker.Coalesced(), static_cast<uint64_t>(SUBMITS));
    EXPECT_LT(worker.Written(), static_cast<uint64_t>(SUBMITS));
    EXPECT_GE(worker.Written(), 1u);
    EXPECT_TRUE(worker.TakeErrors().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "save.dat.tmp"));

    // Destroying the worker writes what still waits.
    {
        SaveWorker last;
        data.nCoins = 777;
        last.Submit(file, data, SaveSettings::Passphase());
    }
    EXPECT_NE(ReadSave(dir.Path()).find(R"("nCoins":777,)"), std::string::npos);
}

TEST(Profile, SkinAndVipChangesAreAnnounced) {
    VornTest::GameTestLoop t;
    Profile* profile = Profile::Instance();
    EventCounter skinChanged(EventType::CharacterSkinChanged);
    EventCounter vipChanged(EventType::VipChanged);
    profile->SetCharacterSkinName("skin_07");
    EXPECT_EQ(profile->CharacterSkin()->id, "skin_07");
    profile->SetVIP(true);
    profile->SetVIP(true); // unchanged: no announcement
    StepAndWait(t, 4);
    EXPECT_EQ(skinChanged.count, 1);
    EXPECT_EQ(vipChanged.count, 1);
    EXPECT_TRUE(profile->VIP());
    EXPECT_EQ(ReadSave(t.data.Path()).find("vip"), std::string::npos);
}

TEST(Profile, HighscoresAreReadAndImprovedButTheListNeverGrows) {
    VornTest::GameTestLoop t;
    WriteSave(t.data.Path(), R"({"highscores":[10,20]})");
    Profile* profile = Profile::Instance();
    const std::pair<int, int> reads[] = {{0, 0}, {1, 10}, {2, 20}, {3, 0}, {-100, 0}};
    for (const auto& [level, score] : reads)
        EXPECT_EQ(profile->GetHighscore(level), score) << level;
    struct Update {
        int level, score;
        bool stored;
    };
    const Update updates[] = {{2, 15, false}, {2, 20, false}, {2, 25, true}, {3, 99, false}, {0, 99, false}};
    for (const Update& u : updates)
        EXPECT_EQ(profile->UpdateHighscore(u.level, u.score), u.stored) << u.level;
    EXPECT_EQ(profile->Highscores(), (std::vector<int>{10, 25}));
}

TEST(Profile, TheReportShowsTheLoadedSave) {
    VornTest::GameTestLoop t;
    nlohmann::json before;
    AddPersistenceReport(before);
    EXPECT_TRUE(before["level"].is_null());
    EXPECT_TRUE(before["skin"].is_null());

    WriteSave(t.data.Path(),
              R"({"nCoins":120,"level":7,"characterSkin":"skin_03","characterSkins":["skin_01","skin_03"]})");
    Profile::Instance();
    t.Step();
    t.Loop().Shutdown(); // the report is built after quit
    nlohmann::json report;
    AddPersistenceReport(report);
    EXPECT_EQ(report["level"], 7);
    EXPECT_EQ(report["coins"], 120);
    EXPECT_EQ(report["skin"], "skin_03");
}

TEST(SaveDocument, ARecordSurvivesWriteAndRead) {
    UserData data = UserData::Fresh();
    data.firstOpenTime = {}; // not part of the document
    data.nCoins = -40;
    data.level = 12;
    data.difficulty = 0.1f;
    data.tutorial = false;
    data.characterSkin = "skin_02";
    data.characterSkins = {"skin_01", "skin_02"};
    data.highscores = {3, -1, 2147483647};
    data.round = 3;
    data.bonusPlayed = true;
    data.userName = "Zoë \"Z\" \\";
    data.levelPower = 4;
    data.levelRange = 5;
    data.levelCapacity = 6;
    const std::string document = WriteSaveDocument(data);
    EXPECT_NE(document.find(R"("difficulty":0.1,)"), std::string::npos) << document;
    std::string error;
    std::vector<std::string> problems;
    const auto back = ReadSaveDocument(document, error, problems);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(*back, data);
}

} // namespace
