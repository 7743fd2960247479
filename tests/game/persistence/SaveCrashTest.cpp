// Crash safety of the save file: a child process saves in a loop and is killed at random moments;
// after every kill the save file must still load, with a record at least as new as the last one
// seen. Once with plain writes, once through the save thread as the game saves (the kill then
// lands while a write is in flight on the worker and another waits).
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveWorker.h"
#include "game/persistence/Security.h"
#include "platform/storage/AtomicFile.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vorn;

namespace {

UserData Record() {
    UserData data = UserData::Fresh();
    data.characterSkins = {"skin_01", "skin_02", "skin_03"};
    data.highscores.assign(40, 1234); // a few blocks of cipher text
    return data;
}

[[noreturn]] void SaveForever(const std::filesystem::path& file, int firstCoins) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    UserData data = Record();
    std::string error;
    for (int coins = firstCoins;; ++coins) {
        data.nCoins = coins;
        if (!WriteSaveFile(file, data, SaveSettings::Passphase(), error)) ::_exit(3);
    }
}

// As the game does: a change a frame handed to the save thread, the frames going on meanwhile.
[[noreturn]] void SaveForeverOnTheWorker(const std::filesystem::path& file, int firstCoins) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    UserData data = Record();
    SaveWorker worker;
    for (int coins = firstCoins;; ++coins) {
        data.nCoins = coins;
        worker.Submit(file, data, SaveSettings::Passphase());
        if (!worker.TakeErrors().empty()) ::_exit(3);
        ::usleep(300);
    }
}

using Saver = void (*)(const std::filesystem::path&, int);

void KillTheSaverAtRandomMoments(Saver saver, int kills) {
    VornTest::TempDir dir;
    const auto file = dir.Path() / "save.dat";
    std::filesystem::path temp = file;
    temp += Platform::ATOMIC_TEMP_SUFFIX;
    std::string error;
    ASSERT_TRUE(WriteSaveFile(file, UserData::Fresh(), SaveSettings::Passphase(), error)) << error;

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    int lastCoins = 0;
    int killedMidWrite = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saver(file, lastCoins + 1);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself (exit " << WEXITSTATUS(status) << ")";
        if (std::filesystem::exists(temp)) ++killedMidWrite;

        const SaveFileRead read = ReadSaveFile(file, SaveSettings::Passphase());
        ASSERT_EQ(read.status, SaveFileRead::Status::Loaded) << "after kill " << kill << ": " << read.reason;
        ASSERT_GE(read.data->nCoins, lastCoins) << "after kill " << kill;
        lastCoins = read.data->nCoins;
    }
    std::cout << kills << " kills, " << killedMidWrite
              << " of them between the temporary file's creation and "
              << "its rename; " << lastCoins << " saves completed; every save file loaded\n";
    ::testing::Test::RecordProperty("kills", kills);
    ::testing::Test::RecordProperty("killedMidWrite", killedMidWrite);
    ::testing::Test::RecordProperty("savesCompleted", lastCoins);
    // The kills must have hit writes in progress, or the test proves nothing.
    EXPECT_GT(killedMidWrite, 0);
    EXPECT_GT(lastCoins, 0);
}

TEST(SaveFile, KillingTheWriterAtRandomMomentsNeverLeavesABrokenFile) {
    KillTheSaverAtRandomMoments(SaveForever, 200);
}

TEST(SaveFile, KillingTheGameWithSavesInFlightOnTheSaveThreadNeverLeavesABrokenFile) {
    KillTheSaverAtRandomMoments(SaveForeverOnTheWorker, 100);
}

} // namespace
