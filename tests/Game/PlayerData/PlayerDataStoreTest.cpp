/*
 * Checks which record PlayerDataStore::Load returns and what it leaves behind in the preference
 * store. Load takes the template text on each call and chooses between it and the stored record by
 * two preference entries, the fresh-save flag and the record text; Save writes a record back as
 * text. Results are compared as serialized text, so a change in any serialized member shows up.
 * Write counts and log captures tell silent loads from those that replaced something. A second
 * PlayerDataStore over the same store, or over a reopened SQLite file, plays the part of a later
 * start.
 */
#include "Game/PlayerData/PlayerDataStore.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Game::Player::Scripts::Data::PlayerDataStore;
using Game::ResourcesSystem::ResourceType;
using Game::Scripts::Level::LevelId;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

// The new-player record, written with whitespace and a member order of its own as
// authored content may be.
constexpr const char* Template = R"({
    "selectedLevelToPlay": {"value": "Level000"},
    "levelProgresses": [], "levelPlayCounts": [],
    "inventory": {"_currencies": {"Coin": 10}, "_items": [], "_currentInstanceId": 0}
})";
// What the serializer makes of Template: no whitespace, a fixed member order, a "currencies" copy
// of "_currencies", and the tutorial flag that the template leaves out. The tests compare this
// text exactly, so a change to the serializer's format or member order must be repeated here.
constexpr const char* TemplateSaved =
    R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":10},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":10}},"selectedLevelToPlay":{"value":"Level000"},"isTutorialCompleted":false})";
// TemplateSaved after Level000 is progressed, Level001 is selected and 30 Coin are added: 10 + 30
// = 40, shown in both currency members. It is in the serializer's own form, so writing the loaded
// record must give back the same text.
constexpr const char* Progressed =
    R"({"levelProgresses":[{"levelName":{"value":"Level000"}}],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":40},"_items":[],"_currentInstanceId":0,"currencies":{"Coin":40}},"selectedLevelToPlay":{"value":"Level001"},"isTutorialCompleted":false})";
// Valid JSON that lacks the lists and the inventory, so Load throws as soon as it has to use it.
// Passing it to a load that must succeed therefore proves that the stored record was used.
constexpr const char* BrokenTemplate = R"({"selectedLevelToPlay":{"value":"Level000"}})";

class PlayerDataStoreTest : public ::testing::Test
{
protected:
    // Sets the flag a finished first start leaves behind, so that Load turns to the stored record.
    // This is a write of its own, so a test that compares write counts takes its baseline after
    // it.
    void MarkNotFresh() { Store.SetInt(PlayerDataStore::FreshSaveKey, 0); }

    Engine::InMemoryPreferenceStore Store;
    // Must stay below Store: members are constructed in the order of their declaration, and this
    // one is built from Store.
    PlayerDataStore Records{Store};
};

TEST_F(PlayerDataStoreTest, FirstStartUsesAndSavesTheTemplate)
{
    // The store is still empty here, and a missing flag counts as a first start.
    const auto record = Records.Load(Template);
    EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved);
    // The default of -1 differs from the expected 0, so a flag that was never written cannot pass.
    EXPECT_EQ(Store.GetInt(PlayerDataStore::FreshSaveKey, -1), 0);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved);
}

TEST_F(PlayerDataStoreTest, LaterStartsReadTheStoredRecordWithoutTheTemplate)
{
    (void)Records.Load(Template);
    // Replaces the saved template with a different record, so that the values checked below cannot
    // have come from the template.
    Store.SetString(PlayerDataStore::PlayerDataKey, Progressed);
    const int writes = Store.WriteCount();

    Engine::LogCapture log;
    // A new PlayerDataStore has only the preference store to go by, as after a restart.
    // BrokenTemplate would throw if this load fell back to it.
    const auto record = PlayerDataStore(Store).Load(BrokenTemplate);
    EXPECT_EQ(record.SelectedLevelToPlay, LevelId::Level001);
    EXPECT_EQ((*record.Inventory->Currencies())[ResourceType::Coin], 40);
    EXPECT_EQ(Store.WriteCount(), writes) << "loading a good record writes nothing";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayerDataStoreTest, SaveWritesTheWholeRecord)
{
    auto record = Records.Load(Template);
    record.SetLevelProgress(LevelId::Level000);
    record.SetSelectedLevelToPlay(LevelId::Level001);
    // The template already holds 10 Coin, so 30 more give the 40 in Progressed.
    record.Inventory->Currencies()->Add({ResourceType::Coin, 30});
    Records.Save(record);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), Progressed);
}

TEST_F(PlayerDataStoreTest, AnUnusableRecordIsKeptAsideAndTheGameStartsOver)
{
    struct Case
    {
        const char* Text;
        const char* Problem;
    };
    // The first four texts fail while being read: cut-off JSON, a list or a null where the
    // currencies object belongs, and a bare null document. The last is well-formed but lacks
    // required parts, which is reported with a different message.
    const std::vector<Case> cases = {
        {"{\"levelProgresses\":[{\"levelName\":", "cannot be read"},
        {R"({"levelProgresses":[],"inventory":{"_currencies":[]}})", "cannot be read"},
        {R"({"levelProgresses":[],"inventory":{"_currencies":null}})", "cannot be read"},
        {"null", "cannot be read"},
        {R"({"levelProgresses":[]})", "is incomplete"},
    };
    // Runs on across the cases because the store is not cleared between them: the five texts end
    // up under the suffixes .1 to .5.
    int backups = 0;
    for (const Case& c : cases)
    {
        // Without this the first pass would count as a fresh install, and the text would be kept
        // under the prefix for replaced records instead of the backup prefix.
        MarkNotFresh();
        Store.SetString(PlayerDataStore::PlayerDataKey, c.Text);

        // Created anew in each pass, so the single entry expected below belongs to this load
        // alone.
        Engine::LogCapture log;
        const auto record = Records.Load(Template);

        const std::string backupKey =
            std::string(PlayerDataStore::BackupKeyPrefix) + "." + std::to_string(++backups);
        EXPECT_EQ(Store.GetString(backupKey, ""), c.Text) << "the text is kept unchanged";
        EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved) << c.Text;
        EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved)
            << "and the new start is saved";
        // An assertion that stops the test, because the next lines index the first entry. With
        // exactly one entry, the two counts below also prove that the same message names both the
        // problem and the backup key.
        ASSERT_EQ(log.Entries().size(), 1u) << c.Text;
        EXPECT_EQ(log.Entries()[0].Level, Engine::LogLevel::Error);
        EXPECT_EQ(log.Count(c.Problem), 1) << log.Entries()[0].Message;
        EXPECT_EQ(log.Count(backupKey), 1) << log.Entries()[0].Message;
    }
    // Earlier backups are never overwritten by later ones.
    EXPECT_EQ(Store.GetString(std::string(PlayerDataStore::BackupKeyPrefix) + ".1", ""), cases[0].Text);
}

TEST_F(PlayerDataStoreTest, AMissingOrEmptyRecordStartsOverWithoutABackup)
{
    for (const bool present : {false, true})
    {
        // Clears what the previous pass saved, including the record; otherwise the pass without a
        // record would find the template's text.
        Store.DeleteAll();
        MarkNotFresh();
        if (present)
        {
            // An entry that exists but holds no text. It leads to the same new start as a missing
            // one, yet the log tells the two apart.
            Store.SetString(PlayerDataStore::PlayerDataKey, "");
        }
        Engine::LogCapture log;
        const auto record = Records.Load(Template);
        EXPECT_EQ(PlayerDataSerializer::Write(record), TemplateSaved);
        EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), TemplateSaved);
        EXPECT_EQ(log.Count(present ? "is empty" : "is missing"), 1);
        EXPECT_EQ(log.Entries().size(), 1u);
        // There is no text to preserve in either case, so not even the first backup key may
        // appear.
        EXPECT_FALSE(Store.HasKey(std::string(PlayerDataStore::BackupKeyPrefix) + ".1"));
    }
}

TEST_F(PlayerDataStoreTest, ABrokenTemplateFailsBeforeAnythingIsWritten)
{
    // With no flag stored, Load goes straight to the template. One text parses but is incomplete
    // and the other does not parse; both end in the same exception type.
    EXPECT_THROW((void)Records.Load(BrokenTemplate), Engine::AssetException);
    EXPECT_THROW((void)Records.Load("not json"), Engine::AssetException);
    // The template has to be checked before the first write. Otherwise a failed start could leave
    // the flag at 0 with no record behind it.
    EXPECT_EQ(Store.WriteCount(), 0);

    MarkNotFresh();
    Store.SetString(PlayerDataStore::PlayerDataKey, "garbage");
    // The two setup calls above have already written, so the count is compared with this value and
    // not with zero.
    const int writes = Store.WriteCount();
    // The stored text is unreadable, so Load needs the template, which fails as well. The
    // unchanged write count also rules out a backup: the text stays where it was until a usable
    // template exists.
    EXPECT_THROW((void)Records.Load(BrokenTemplate), Engine::AssetException);
    EXPECT_EQ(Store.WriteCount(), writes);
    EXPECT_EQ(Store.GetString(PlayerDataStore::PlayerDataKey, ""), "garbage");

    // A mistyped flag is not stored again either.
    Store.SetString(PlayerDataStore::FreshSaveKey, "maybe");
    // A successful load would replace this flag with the number 0. The failing one must leave the
    // text "maybe" in place.
    const int before = Store.WriteCount();
    EXPECT_THROW((void)Records.Load(BrokenTemplate), Engine::AssetException);
    EXPECT_EQ(Store.WriteCount(), before);
    EXPECT_EQ(Store.GetString(PlayerDataStore::FreshSaveKey, ""), "maybe");
}

// Every shape the fresh-install flag may be found in, against a stored record that
// is readable, unreadable or absent: a readable record is never lost (it is still
// the live record, or kept under a backup key with a log line naming that key).
// Both stores: the flag's kind is told apart through the store's own reads.
TEST_F(PlayerDataStoreTest, NoFlagShapeLosesAStoredRecord)
{
    Testing::TemporaryDirectory directory;
    int databases = 0;
    // What a flag shape should lead to when a readable record is stored. Unreadable and absent
    // records end with the template under either outcome.
    enum class Expect
    {
        FreshStart, // the template replaces whatever is stored
        KeepStored, // the stored record is read as a later start
    };
    // One way to find the flag: a label for failure messages, a function that puts it into a
    // store, and the outcome it should cause.
    struct Flag
    {
        const char* Name;
        std::function<void(Engine::PreferenceStore&)> Write;
        Expect Outcome;
    };
    // Each helper returns a writer that uses one of the store's typed setters. The writer captures
    // the value by copy, because it runs long after the helper has returned. The key is spelled
    // out here but read through FreshSaveKey below, so both must name the same entry.
    const auto Int = [](std::int32_t value)
    { return [=](Engine::PreferenceStore& s) { s.SetInt("IsFreshSave", value); }; };
    const auto Text = [](const char* value)
    { return [=](Engine::PreferenceStore& s) { s.SetString("IsFreshSave", value); }; };
    const auto Real = [](float value)
    { return [=](Engine::PreferenceStore& s) { s.SetFloat("IsFreshSave", value); }; };
    // Only a missing flag, a one in any of the three types, and "true" in any letter case start
    // afresh. Everything else keeps the stored record, including 0.5, so being non-zero is not
    // enough. Unclear text such as "yes" falls on the side that leaves the player's progress live.
    const std::vector<Flag> flags = {
        {"absent", [](Engine::PreferenceStore&) {}, Expect::FreshStart},
        {"int 0", Int(0), Expect::KeepStored},
        {"int 1", Int(1), Expect::FreshStart},
        {"text 0", Text("0"), Expect::KeepStored},
        {"text 1", Text("1"), Expect::FreshStart},
        {"text false", Text(" False"), Expect::KeepStored},
        {"text true", Text("TRUE"), Expect::FreshStart},
        {"text yes", Text("yes"), Expect::KeepStored},
        {"text garbage", Text("\x7f{no"), Expect::KeepStored},
        {"text empty", Text(""), Expect::KeepStored},
        {"real 0.0", Real(0.0f), Expect::KeepStored},
        {"real 1.0", Real(1.0f), Expect::FreshStart},
        {"real 0.5", Real(0.5f), Expect::KeepStored},
    };
    enum class Stored
    {
        Readable,
        Unreadable,
        Absent,
    };
    // JSON cut off in the middle of a member name, so it cannot be parsed.
    constexpr const char* Unreadable = "{\"levelProgresses\":[{\"lev";

    // Runs 2 stores x 13 flags x 3 record states = 78 combinations, each with a store of its own.
    for (const bool onDisk : {false, true})
        for (const Flag& flag : flags)
        {
            for (const Stored stored : {Stored::Readable, Stored::Unreadable, Stored::Absent})
            {
                // Adds the combination to every failure message inside this pass; the line number
                // alone would not tell the passes apart.
                SCOPED_TRACE(std::string(onDisk ? "on disk, " : "in memory, ") + "flag " + flag.Name +
                             ", record " +
                             (stored == Stored::Readable     ? "readable"
                              : stored == Stored::Unreadable ? "unreadable"
                                                             : "absent"));
                std::unique_ptr<Engine::PreferenceStore> owned;
                if (onDisk)
                {
                    // The growing number gives each combination its own database file, so no flag,
                    // record or backup carries over from an earlier pass.
                    owned = std::make_unique<Engine::SqlitePreferenceStore>(
                        directory / ("prefs" + std::to_string(++databases) + ".db"));
                }
                else
                {
                    owned = std::make_unique<Engine::InMemoryPreferenceStore>();
                }
                Engine::PreferenceStore& store = *owned;
                flag.Write(store);
                // Null stands for "no record stored", and the checks below test for it before they
                // compare or expect a backup.
                const char* text = stored == Stored::Readable     ? Progressed
                                   : stored == Stored::Unreadable ? Unreadable
                                                                  : nullptr;
                if (text != nullptr)
                {
                    store.SetString(PlayerDataStore::PlayerDataKey, text);
                }

                Engine::LogCapture log;
                const auto record = PlayerDataStore(store).Load(Template);
                const std::string live = PlayerDataSerializer::Write(record);

                // Where the old text went, if it is no longer the live record.
                std::string keptUnder;
                // Looking for the suffix .1 is enough, since the store is new and has been loaded
                // just once.
                for (const std::string_view prefix :
                     {PlayerDataStore::ReplacedKeyPrefix, PlayerDataStore::BackupKeyPrefix})
                {
                    const std::string key = std::string(prefix) + ".1";
                    if (store.HasKey(key))
                    {
                        EXPECT_TRUE(keptUnder.empty()) << "one backup per replaced record";
                        keptUnder = key;
                        EXPECT_EQ(store.GetString(key, ""), text != nullptr ? text : "");
                    }
                }
                // The one pairing in which the stored text stays live. The other five pairings of
                // outcome and record state end with the template.
                if (stored == Stored::Readable && flag.Outcome == Expect::KeepStored)
                {
                    EXPECT_EQ(live, Progressed);
                    EXPECT_TRUE(keptUnder.empty());
                }
                else
                {
                    EXPECT_EQ(live, TemplateSaved);
                }
                // Holds for an unreadable text under any flag and for a readable one on a fresh
                // start. The null test has to come first, because comparing a std::string with a
                // null pointer is undefined.
                if (text != nullptr && live != text)
                {
                    ASSERT_FALSE(keptUnder.empty()) << "a replaced record is kept first";
                    EXPECT_EQ(log.Count(keptUnder), 1) << "and one log line names where";
                    // A fresh start keeps what it replaces as such; a later start keeps an unreadable text as
                    // such.
                    const std::string_view prefix = flag.Outcome == Expect::FreshStart
                                                        ? PlayerDataStore::ReplacedKeyPrefix
                                                        : PlayerDataStore::BackupKeyPrefix;
                    // rfind with position 0 can match only at the very beginning, so a result of 0
                    // means that the key starts with the prefix.
                    EXPECT_EQ(keptUnder.rfind(prefix, 0), 0u) << keptUnder;
                }
                if (text == nullptr)
                {
                    EXPECT_TRUE(keptUnder.empty());
                }
                // Whatever shape was found, the next start reads a clean flag and the saved record.
                EXPECT_EQ(store.GetInt(PlayerDataStore::FreshSaveKey, -1), 0);
                EXPECT_EQ(store.GetString(PlayerDataStore::PlayerDataKey, ""), live);
                // Loads once more with a template that would throw, so success shows that the flag
                // and the record left behind are enough for a later start.
                EXPECT_EQ(PlayerDataSerializer::Write(PlayerDataStore(store).Load(BrokenTemplate)), live);
            }
        }
}

TEST_F(PlayerDataStoreTest, RepeatedFreshStartsNeverOverwriteAnEarlierBackup)
{
    // The second text is incomplete, but a fresh start keeps it word for word just like the
    // readable one.
    const std::vector<const char*> records = {Progressed, R"({"levelProgresses":[]})"};
    for (const char* text : records)
    {
        // Removing only the flag makes the next load a fresh start while a record is still stored,
        // which is the case that needs a backup.
        Store.DeleteKey(PlayerDataStore::FreshSaveKey);
        Store.SetString(PlayerDataStore::PlayerDataKey, text);
        (void)Records.Load(Template);
    }
    // The first backup is read after the second pass, so a later fresh start that reused .1 would
    // be caught here.
    EXPECT_EQ(Store.GetString(std::string(PlayerDataStore::ReplacedKeyPrefix) + ".1", ""), records[0]);
    EXPECT_EQ(Store.GetString(std::string(PlayerDataStore::ReplacedKeyPrefix) + ".2", ""), records[1]);

    // A kill after an earlier fresh start saved the template but before it stored the
    // flag: the template's own text is nothing to keep.
    Store.DeleteKey(PlayerDataStore::FreshSaveKey);
    Engine::LogCapture log;
    (void)Records.Load(Template);
    EXPECT_FALSE(Store.HasKey(std::string(PlayerDataStore::ReplacedKeyPrefix) + ".3"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(PlayerDataStoreOnDiskTest, ProgressSurvivesRestarts)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory / "prefs.db";
    {
        // The enclosing block closes this store before the file is opened again, so the second
        // store sees only what reached the file.
        Engine::SqlitePreferenceStore store(path);
        PlayerDataStore records(store);
        auto record = records.Load(Template);
        record.SetLevelProgress(LevelId::Level000);
        record.SetSelectedLevelToPlay(LevelId::Level001);
        record.Inventory->Currencies()->Add({ResourceType::Coin, 30});
        records.Save(record);
    }
    Engine::SqlitePreferenceStore store(path);
    // Succeeds only if both the flag and the record survived, because the template passed here
    // cannot be used.
    EXPECT_EQ(PlayerDataSerializer::Write(PlayerDataStore(store).Load(BrokenTemplate)), Progressed);
}

} // namespace
