// The player's profile: coins, level, upgrade levels, owned and equipped skins and a few minor
// values. It loads the save file when it is created, repairs the record against the shop
// catalogue, announces coin, skin and VIP changes on the event bus, and writes the whole record
// back at most once per frame after any change (and at quit, if a change is still unwritten).
// The write runs on a worker thread from a copy of the record (see SaveWorker.h); Flush waits
// for it, and runs at pause, at quit and at the end of a level.
// A save file that cannot be decrypted or parsed is kept as "save.dat.bad" (earlier such copies
// as "save.dat.bad.1" and on) and a fresh profile takes its place; one that cannot be read at all
// (a folder, a FIFO, no permission) is left alone and the fresh profile is not saved.
#pragma once

#include "game/core/Singleton.h"
#include "game/persistence/SaveWorker.h"
#include "game/persistence/UserData.h"
#include "game/ui/ShopData.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Vorn {

class Profile : public Singleton<Profile> {
public:
    using UserData = Vorn::UserData;

    /// Appended to the data folder's path.
    static constexpr const char* SAVE_FILE = "/save.dat";
    /// The save file of the installed data folder.
    static std::filesystem::path SaveFilePath();

    /// The loaded record; null only before the first load.
    const UserData* Data() const { return data ? &*data : nullptr; }

    int CoinAmount() const { return data ? data->nCoins : 0; }
    /// Stores the balance (no bounds: callers check prices); a rise plays "coin_collect". Always
    /// announces CoinAmountChanged.
    void SetCoinAmount(int value);
    int Level() const { return data ? data->level : 0; }
    void SetLevel(int value);
    int LevelPower() const { return data ? data->levelPower : 0; }
    void SetLevelPower(int value);
    int LevelRange() const { return data ? data->levelRange : 0; }
    void SetLevelRange(int value);
    int LevelCapacity() const { return data ? data->levelCapacity : 0; }
    void SetLevelCapacity(int value);
    float Difficulty() const { return data ? data->difficulty : 0.0f; }
    void SetDifficulty(float value);
    int Round() const { return data ? data->round : 0; }
    /// A value above 4 is stored as 1.
    void SetRound(int value);
    const std::string& CharacterSkinName() const;
    /// Stores the id, resolves CharacterSkin and announces CharacterSkinChanged.
    void SetCharacterSkinName(const std::string& value);
    const std::string& UserName() const;
    void SetUserName(const std::string& value);
    /// The catalogue entry of the equipped skin: the catalogue's first skin when the id is not in
    /// the catalogue, null when the catalogue is empty.
    const Vorn::CharacterSkin* CharacterSkin() const { return characterSkin ? &*characterSkin : nullptr; }
    bool VIP() const { return vip; }
    /// Announces VipChanged when the value changes. Kept in memory only.
    void SetVIP(bool value);
    bool Tutorial() const { return data ? data->tutorial : true; }
    void SetTutorial(bool value);
    bool BonusPlayed() const { return data ? data->bonusPlayed : true; }
    void SetBonusPlayed(bool value);
    std::chrono::system_clock::time_point FirstOpenTime() const;
    const std::vector<int>& Highscores() const;
    /// Owned skin ids in the order they were bought (empty before the record is loaded).
    const std::vector<std::string>& CharacterSkins() const;
    int CharacterSkinAmount() const { return data ? static_cast<int>(data->characterSkins.size()) : 1; }
    /// Price of the next skin: the price table's entry for the number of owned skins.
    int CharacterPrice() const;

    /// Appends the id unless CharacterSkinOwned says it is owned already.
    void AddCharacterSkin(const std::string& skin);
    /// True when any owned id contains `skin` (exact, case-sensitive substring).
    bool CharacterSkinOwned(const std::string& skin) const;
    /// Best score of a level (1-based); 0 outside the list.
    int GetHighscore(int level) const;
    /// Stores a better score for a level already in the list; true when stored.
    bool UpdateHighscore(int level, int score);
    /// Writes the record on the next frame.
    void RequestSave() { modifed = true; }
    /// Hands over a change not yet written and waits until the save file holds the record.
    void Flush();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnServiceQuit() override;

private:
    void Load();
    void Save();
    void LogSaveErrors();
    void ResolveCharacterSkin();
    void MarkModified() { modifed = true; }
    /// A plain setter: store the value, mark the record modified (nothing without data).
    template <typename V> void Store(V UserData::*field, const V& value) {
        if (!data) return;
        (*data).*field = value;
        MarkModified();
    }

    std::optional<UserData> data;
    bool vip = false;
    std::optional<Vorn::CharacterSkin> characterSkin;
    /// The record has changed since it was last written.
    bool modifed = false;
    /// Made with the first save; its destruction writes what still waits.
    std::unique_ptr<SaveWorker> saver;
    /// The save file exists but could not be read: this run never writes over it.
    bool saveBlocked = false;
};

} // namespace Vorn
