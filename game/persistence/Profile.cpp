// Profile: load with repairs, properties, deferred save.
#include "game/persistence/Profile.h"

#include "game/core/EventManager.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/Security.h"
#include "game/persistence/SkinPrices.h"
#include "game/presentation/SoundManager.h"
#include "game/services/Config.h"
#include "game/ui/ShopManager.h"
#include "platform/core/Services.h"

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

void Announce(EventType type) {
    // Without an event manager the event is dropped; the setters have stored their value by then,
    // so only the notification is lost.
    if (auto* events = EventManager::Instance()) events->Annouce(type);
}

// Returns a reference, hence the static empty list for the time when no shop exists; lookups then
// simply find nothing.
const std::vector<CharacterSkin>& Catalogue() {
    static const std::vector<CharacterSkin> none;
    auto* shop = ShopManager::Instance();
    return shop ? shop->CharacterSkins() : none;
}

} // namespace

std::filesystem::path Profile::SaveFilePath() {
    // Joined as strings because SAVE_FILE starts with a slash: the path operator / would take it
    // as an absolute path on POSIX and drop the data folder.
    return std::filesystem::path(Platform::Services::Get().dataFolder.string() + SAVE_FILE);
}

void Profile::OnCreate() {
    Load();
}

void Profile::OnUpdate() {
    // Write errors come from the worker some time after Save returned, so they are polled every
    // frame, before the early return for an unchanged record.
    LogSaveErrors();
    if (!modifed) return;
    // Setters only raise this flag, so a purchase that changes coins and a level in one frame
    // leads to a single Save.
    modifed = false;
    Save();
}

void Profile::Flush() {
    // The order matters: submit the pending change, wait for the worker, then log, so that errors
    // of this very write are reported too. The saver can still be null here, when nothing was ever
    // submitted or saving is blocked.
    if (modifed) {
        modifed = false;
        Save();
    }
    if (saver) saver->Flush();
    LogSaveErrors();
}

void Profile::OnApplicationPause(bool paused) {
    // A phone may end a backgrounded game without a word.
    if (paused) Flush();
}

void Profile::OnServiceQuit() {
    // The last frame's changes would otherwise be lost with the process.
    Flush();
}

void Profile::Load() {
    const auto path = SaveFilePath();
    auto read = ReadSaveFile(path, SaveSettings::Passphase());
    switch (read.status) {
    case SaveFileRead::Status::Loaded:
        data = std::move(read.data);
        // Problems with single fields don't reject the file; the record is used and each problem
        // is logged.
        for (const auto& problem : read.fieldProblems)
            Log::Warning(Str("Profile: ", path.string(), ": ", problem));
        Log::Info(Str("Profile loaded from ", path.string()));
        break;
    case SaveFileRead::Status::Missing:
        Log::Info(Str("Profile: no save file at ", path.string(), "; starting a fresh profile"));
        break;
    case SaveFileRead::Status::Unreadable:
        // Not damaged: it may be the player's progress behind a wrong permission. It is left as
        // it is, and this run's profile is never written over it.
        saveBlocked = true;
        Log::Error(Str("Profile: cannot read ", path.string(), " (", read.reason,
                       "); playing on with a fresh profile that is not saved"));
        break;
    case SaveFileRead::Status::Damaged: {
        // Kept for whoever wants to look into it or recover it; the fresh profile replaces it.
        std::string error;
        // Has to happen before the fresh profile is written to the same path. That holds because
        // Load only marks the record modified, and the write follows in a later OnUpdate or Flush.
        // An empty result means the copy failed, with the reason in error.
        const auto kept = KeepDamagedSave(path, error);
        Log::Warning(Str("Profile: ", path.string(), " cannot be read back (", read.reason, "); ",
                         kept.empty() ? "could not keep it aside (" + error + ")"
                                      : "kept as " + kept.filename().string(),
                         ", starting a fresh profile"));
        break;
    }
    }
    // Missing, Unreadable and Damaged all leave data empty and meet here. The mark makes the fresh
    // record reach the disk without waiting for a player's change, except after Unreadable, where
    // Save returns early.
    if (!data) {
        data = UserData::Fresh();
        MarkModified();
    }
    // Repairs are written with the next change only.
    std::vector<std::string> repairs;
    // Runs on loaded and fresh records alike, and before ResolveCharacterSkin, which must look up
    // the skin id as the repairs leave it.
    RepairUserData(*data, Catalogue(), &repairs);
    for (const auto& repair : repairs)
        Log::Warning(Str("Profile: ", path.string(), ": ", repair));
    ResolveCharacterSkin();
}

void Profile::Save() {
    // The callers have already cleared the modified flag, so a blocked run drops the request
    // instead of retrying it every frame.
    if (!data || saveBlocked) return;
    if (!saver) saver = std::make_unique<SaveWorker>();
    saver->Submit(SaveFilePath(), *data, SaveSettings::Passphase());
}

void Profile::LogSaveErrors() {
    if (!saver) return;
    for (const auto& error : saver->TakeErrors())
        Log::Warning("Profile: the save file could not be written: " + error);
}

// Keeps a copy of the catalogue entry, so it must run again whenever the equipped id changes.
// Pointers handed out by CharacterSkin() point into this member and see it overwritten or reset.
void Profile::ResolveCharacterSkin() {
    const Vorn::CharacterSkin* skin = data ? FindCharacterSkin(Catalogue(), data->characterSkin) : nullptr;
    if (skin)
        characterSkin = *skin;
    else
        characterSkin.reset();
}

void Profile::SetCoinAmount(int value) {
    if (!data) return;
    // The old balance is read before it is overwritten, to tell a rise from a fall: 100 to 150
    // plays the sound, 150 to 100 or an unchanged 100 stays silent.
    const int old = data->nCoins;
    data->nCoins = value;
    if (value > old) {
        if (auto* sound = SoundManager::Instance()) sound->PlaySFX("coin_collect");
    }
    // Announced after the store, so listeners that ask for CoinAmount() get the new balance.
    Announce(EventType::CoinAmountChanged);
    MarkModified();
}

void Profile::SetLevel(int value) {
    // Like the other setters built on Store, this announces nothing; code that shows the value has
    // to refresh itself.
    Store(&UserData::level, value);
}
void Profile::SetLevelPower(int value) {
    Store(&UserData::levelPower, value);
}
void Profile::SetLevelRange(int value) {
    Store(&UserData::levelRange, value);
}
void Profile::SetLevelCapacity(int value) {
    Store(&UserData::levelCapacity, value);
}
void Profile::SetDifficulty(float value) {
    Store(&UserData::difficulty, value);
}
void Profile::SetUserName(const std::string& value) {
    Store(&UserData::userName, value);
}
void Profile::SetTutorial(bool value) {
    Store(&UserData::tutorial, value);
}
void Profile::SetBonusPlayed(bool value) {
    Store(&UserData::bonusPlayed, value);
}

void Profile::SetRound(int value) {
    if (!data) return;
    // Rounds wrap after the fourth: 4 is kept, 5 becomes 1.
    data->round = value > 4 ? 1 : value;
    MarkModified();
}

const std::string& Profile::CharacterSkinName() const {
    static const std::string empty;
    return data ? data->characterSkin : empty;
}

void Profile::SetCharacterSkinName(const std::string& value) {
    if (!data) return;
    data->characterSkin = value;
    // Resolved before the announcement, so a listener calling CharacterSkin() already gets the new
    // entry.
    ResolveCharacterSkin();
    Announce(EventType::CharacterSkinChanged);
    MarkModified();
}

const std::string& Profile::UserName() const {
    static const std::string empty;
    return data ? data->userName : empty;
}

void Profile::SetVIP(bool value) {
    // Setting the same value again raises no event. The flag is not part of the record, so nothing
    // is marked for saving.
    if (vip == value) return;
    vip = value;
    Announce(EventType::VipChanged);
}

std::chrono::system_clock::time_point Profile::FirstOpenTime() const {
    // Without a record the present moment is returned, so a time span measured from it starts near
    // zero.
    return data ? data->firstOpenTime : std::chrono::system_clock::now();
}

const std::vector<int>& Profile::Highscores() const {
    static const std::vector<int> none;
    return data ? data->highscores : none;
}

int Profile::CharacterPrice() const {
    return PriceForOwnedSkins(Config::SkinPrices, CharacterSkinAmount());
}

void Profile::AddCharacterSkin(const std::string& skin) {
    if (!data || CharacterSkinOwned(skin)) return;
    data->characterSkins.push_back(skin);
    MarkModified();
}

const std::vector<std::string>& Profile::CharacterSkins() const {
    static const std::vector<std::string> none;
    return data ? data->characterSkins : none;
}

bool Profile::CharacterSkinOwned(const std::string& skin) const {
    if (!data) return false;
    for (const auto& owned : data->characterSkins)
        if (owned.find(skin) != std::string::npos) return true;
    return false;
}

int Profile::GetHighscore(int level) const {
    // Widened before subtracting, so even the smallest int can't overflow. Level 1 gives index 0;
    // level 0 gives -1 and is turned away before the cast to an unsigned size.
    const long long index = static_cast<long long>(level) - 1;
    if (!data || index < 0 || index >= static_cast<long long>(data->highscores.size())) return 0;
    return data->highscores[static_cast<std::size_t>(index)];
}

bool Profile::UpdateHighscore(int level, int score) {
    const long long index = static_cast<long long>(level) - 1;
    // The list never grows here: with three entries, a score for level 4 is refused.
    if (!data || index < 0 || index >= static_cast<long long>(data->highscores.size())) return false;
    int& best = data->highscores[static_cast<std::size_t>(index)];
    // A tie is no improvement: with a best of 50, a score of 50 returns false and causes no save,
    // while 51 is stored.
    if (best >= score) return false;
    best = score;
    MarkModified();
    return true;
}

} // namespace Vorn
