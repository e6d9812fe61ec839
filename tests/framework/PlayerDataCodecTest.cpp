// Sections, in order:
//   fixtures      a record with every field and map filled
//   round trips   full and fresh records, once-only checks, older and unknown fields, clamping
//   refusals      records of the wrong shape, point runs read strictly, bytes that are no record
//   robustness    mutated records never crash; the JSON view
//   keeping       the encoder that keeps what it wrote gives the full text over random changes

#include "framework/PlayerDataCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A record with something in every field and every map, including points in
// several runs, negative and extreme indices, and absent inner parts.
void Fill(PlayerData& data) {
    data.playedBefore = true;
    // A record without this field loads as true, so false shows that the stored value was really
    // read.
    data.vibrationsOn = false;
    data.levelIndex = 3;
    data.SetMoney(123456);
    // Two additions leave PlayerSpeed at level 2. The read of FactorySpeed that follows matters
    // too: it records that upgrade at level 0, which the JSON test expects to find.
    data.upgradesData->AddLevel(EUpgrade::PlayerSpeed);
    data.upgradesData->AddLevel(EUpgrade::PlayerSpeed);
    (void)data.upgradesData->GetLevel(EUpgrade::FactorySpeed);
    data.upgradesData->AddLevel(EUpgrade::CylinderPower);
    data.levelsData->AddStar(0);
    data.levelsData->AddStar(0);
    // Points 0 to 20 make one run of 21 bits, and the gap before 40 starts another. The lone
    // points at -7 and at both ends of the 32-bit range check that building and reading runs does
    // not overflow at the edges.
    for (int32_t p = 0; p < 21; ++p) data.levelsData->SetPointStatus(0, p, p % 3 == 0);
    data.levelsData->SetPointStatus(0, 40, true);
    data.levelsData->SetPointStatus(0, -7, false);
    data.levelsData->SetPointStatus(0, 2147483647, true);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so its negation would
    // not be an int either.
    data.levelsData->SetPointStatus(0, -2147483647 - 1, true);
    (void)data.levelsData->GetStars(1);                      // stars only
    (void)data.levelsData->GetPointsData(2);                 // points record with its map absent
    (void)data.levelsData->GetPointsData(5).GetCount(true);  // empty map
    // Each check also records its level, which is what fills the two analytics maps; the answers
    // are not needed here.
    data.analyticsLevelsData->CheckToNeedSendEventLevelStarted(0);
    data.analyticsLevelsData->CheckToNeedSendEventLevelStarted(3);
    data.analyticsLevelsData->CheckToNeedSendEventLevelCompleted(0);
}

// Compares by content, following the pointers, and tells an absent map from an empty one. A failed
// ASSERT_ returns from this helper only, so the calling test goes on with its next statement.
void ExpectSame(const PlayerData& a, const PlayerData& b) {
    EXPECT_EQ(a.playedBefore, b.playedBefore);
    EXPECT_EQ(a.vibrationsOn, b.vibrationsOn);
    EXPECT_EQ(a.levelIndex, b.levelIndex);
    EXPECT_EQ(a.GetMoney(), b.GetMoney());
    EXPECT_EQ(a.upgradesData->upgrades, b.upgradesData->upgrades);
    // Both maps or neither must be present before either is dereferenced below.
    ASSERT_EQ(a.levelsData->levelsDDataDict.has_value(), b.levelsData->levelsDDataDict.has_value());
    if (a.levelsData->levelsDDataDict) {
        const auto& la = *a.levelsData->levelsDDataDict;
        const auto& lb = *b.levelsData->levelsDDataDict;
        // With equal sizes, finding each key of a in b proves that the two sets of keys are the
        // same.
        ASSERT_EQ(la.size(), lb.size());
        for (const auto& [index, storage] : la) {
            ASSERT_EQ(lb.count(index), 1u) << index;
            const LevelDataStorage& other = lb.at(index);
            // Null matches only null: a level can hold stars without points and the reverse, and
            // the codec has to keep that difference.
            ASSERT_EQ(storage.starsData == nullptr, other.starsData == nullptr) << index;
            if (storage.starsData) {
                EXPECT_EQ(*storage.starsData, *other.starsData) << index;
            }
            ASSERT_EQ(storage.pointsData == nullptr, other.pointsData == nullptr) << index;
            if (storage.pointsData) {
                EXPECT_EQ(*storage.pointsData, *other.pointsData) << index;
            }
        }
    }
    EXPECT_EQ(a.analyticsLevelsData->levelsStarted, b.analyticsLevelsData->levelsStarted);
    EXPECT_EQ(a.analyticsLevelsData->levelsCompleted, b.analyticsLevelsData->levelsCompleted);
}

// Builds stored text by hand instead of from a PlayerData, so tests can produce records of an
// older or newer version, of the wrong shape or with extra fields.
std::string Text(const std::function<void(RecordWriter&)>& write) {
    RecordWriter w;
    write(w);
    return Base64::Encode(w.Bytes());
}

// Decodes and answers the error, or "" on success.
std::string DecodeError(const std::string& text, PlayerData& out) { return SavedText::Decode(text, out).Message(); }

TEST(PlayerDataCodec, RoundTripsEveryFieldAndMap) {
    PlayerData original;
    Fill(original);
    const std::string text = SavedText::Encode(original);
    PlayerData loaded;
    ASSERT_EQ(DecodeError(text, loaded), "");
    ExpectSame(original, loaded);
    EXPECT_EQ(SavedText::Encode(loaded), text);  // stable: the same record gives the same text
}

// The record of Fill() and a level of 1,000 points laid in no pattern plus
// runs of 8, 13 and 16, as this format's writer stored it when the writer
// was rewritten for speed (points to the byte): players' saves look like
// this, so it must load whole and be written back byte for byte.
void FillWithLongRuns(PlayerData& data) {
    Fill(data);
    // Level 4 becomes one run of 1,000 points, exactly 125 bytes of bits.
    for (int32_t p = 0; p < 1000; ++p) data.levelsData->SetPointStatus(4, p, (p * 7919 + p / 3) % 5 < 2);
    // Eight points fill one byte exactly, 13 need two bytes with three padding bits, and 16 fill
    // two bytes exactly. The first point takes the lowest bit, so eight points with only point 3
    // unlaid give 0xf7. Starting at 100, 200 and 300 keeps the three runs apart.
    for (int32_t p = 0; p < 8; ++p) data.levelsData->SetPointStatus(6, 100 + p, p != 3);
    for (int32_t p = 0; p < 13; ++p) data.levelsData->SetPointStatus(6, 200 + p, p % 4 == 1);
    for (int32_t p = 0; p < 16; ++p) data.levelsData->SetPointStatus(6, 300 + p, true);
}
// Kept as fixed text and not made by the encoder at run time. A round trip alone would still pass
// if writer and reader changed together; a comparison with this text would not.
constexpr const char* kSavedRecord =
    "iKd2ZXJzaW9uAaxwbGF5ZWRCZWZvcmXDrHZpYnJhdGlvbnNPbsKqbGV2ZWxJbmRleAOlbW9uZXnOAAHiQKx1cGdyYWRlc0RhdGGB"
    "qHVwZ3JhZGVzgwACAwEEAKpsZXZlbHNEYXRhga9sZXZlbHNERGF0YURpY3SGAIKpc3RhcnNEYXRhgaVzdGFycwKqcG9pbnRzRGF0"
    "YYGqcG9pbnRzRGljdJWT0oAAAAABxAEBk/kBxAEAkwAVxANJkgSTKAHEAQGTzn////8BxAEBAYKpc3RhcnNEYXRhgaVzdGFycwCq"
    "cG9pbnRzRGF0YcACgqlzdGFyc0RhdGHAqnBvaW50c0RhdGGBqnBvaW50c0RpY3TABIKpc3RhcnNEYXRhwKpwb2ludHNEYXRhgapw"
    "b2ludHNEaWN0kZMAzQPoxH3h4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eD"
    "w8Hh4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eDw8Hh4HBwODgcHA4OB4eDw8Hh4HBwOAWCqXN0YXJz"
    "RGF0YcCqcG9pbnRzRGF0YYGqcG9pbnRzRGljdJAGgqlzdGFyc0RhdGHAqnBvaW50c0RhdGGBqnBvaW50c0RpY3STk2QIxAH3k8zI"
    "DcQCIgKTzQEsEMQC//+zYW5hbHl0aWNzTGV2ZWxzRGF0YYKtbGV2ZWxzU3RhcnRlZIIAwwPDr2xldmVsc0NvbXBsZXRlZIEAww==";

TEST(PlayerDataCodec, ASaveOfThisFormatLoadsWholeAndIsWrittenBackTheSame) {
    PlayerData expected;
    FillWithLongRuns(expected);
    PlayerData loaded;
    ASSERT_EQ(DecodeError(kSavedRecord, loaded), "");
    ExpectSame(expected, loaded);
    // Laid and unlaid points together must give the full 1,000, so none was lost in loading.
    EXPECT_EQ(loaded.levelsData->GetPointsData(4).GetCount(true) + loaded.levelsData->GetPointsData(4).GetCount(false),
              1000);
    // Two records must give the fixed text: this one, whose maps were built by decoding, and the
    // one below, whose maps were built point by point.
    EXPECT_EQ(SavedText::Encode(loaded), kSavedRecord);
    EXPECT_EQ(SavedText::Encode(expected), kSavedRecord);
}

TEST(PlayerDataCodec, RoundTripsAFreshRecordWithEveryMapAbsent) {
    PlayerData original;
    PlayerData loaded;
    loaded.levelIndex = 9;  // overwritten by the stored value
    ASSERT_EQ(DecodeError(SavedText::Encode(original), loaded), "");
    ExpectSame(original, loaded);
    // Absent stays absent: loading must not turn a missing map into an empty one.
    EXPECT_FALSE(loaded.upgradesData->upgrades.has_value());
    EXPECT_FALSE(loaded.levelsData->levelsDDataDict.has_value());
}

TEST(PlayerDataCodec, LaterSavesAndLoadsKeepTheOnceOnlyChecksSent) {
    PlayerData first;
    // The first question about a level answers true and records it, so the text saved next holds
    // level 3 as started.
    EXPECT_TRUE(first.analyticsLevelsData->CheckToNeedSendEventLevelStarted(3));
    PlayerData second;
    ASSERT_EQ(DecodeError(SavedText::Encode(first), second), "");
    EXPECT_FALSE(second.analyticsLevelsData->CheckToNeedSendEventLevelStarted(3));
    // Started and completed are recorded apart, so the completion of level 3 is still to be sent.
    EXPECT_TRUE(second.analyticsLevelsData->CheckToNeedSendEventLevelCompleted(3));
}

TEST(PlayerDataCodec, AnOlderRecordWithMissingFieldsAndMapsLoadsWithDefaults) {
    const std::string text = Text([](RecordWriter& w) {
        // The count of 3 leaves out the version, which BeginRecord writes itself.
        w.BeginRecord(3, 1);
        w.Key("levelIndex");
        w.Int(2);
        w.Key("levelsData");
        w.Map(0);  // no levelsDDataDict at all
        // A nil in place of a sub-record must still leave a usable object behind, as checked
        // below.
        w.Key("analyticsLevelsData");
        w.Nil();
    });
    PlayerData loaded;
    ASSERT_EQ(DecodeError(text, loaded), "");
    EXPECT_EQ(loaded.levelIndex, 2);
    EXPECT_TRUE(loaded.vibrationsOn);
    EXPECT_EQ(loaded.GetMoney(), 0);
    ASSERT_NE(loaded.analyticsLevelsData, nullptr);
    EXPECT_FALSE(loaded.levelsData->levelsDDataDict.has_value());
    // And it behaves as empty.
    EXPECT_EQ(loaded.levelsData->GetStars(0), 0);
    EXPECT_TRUE(loaded.analyticsLevelsData->CheckToNeedSendEventLevelStarted(0));
    // The record has no upgradesData at all, so this reads from the object a new PlayerData starts
    // with.
    EXPECT_EQ(loaded.upgradesData->GetLevel(EUpgrade::PlayerStack), 0);
}

TEST(PlayerDataCodec, UnknownFieldsAreSkippedAtEveryLevel) {
    const std::string text = Text([](RecordWriter& w) {
        // Four fields follow: money, futureField, levelsData and upgradesData. Unknown fields are
        // placed between and inside the known ones.
        w.BeginRecord(4, 1);
        w.Key("money");
        w.Int(77);
        w.Key("futureField");
        // A nested value, so skipping has to step over the map, the array in it and both elements
        // of the array as one.
        w.Map(1);
        w.Key("deep");
        w.Array(2);
        w.String("x");
        w.Float(1.5f);
        w.Key("levelsData");
        w.Map(2);
        w.Key("levelsDDataDict");
        w.Map(1);
        w.Int(4);
        w.Map(2);
        w.Key("starsData");
        w.Map(2);
        w.Key("stars");
        w.Int(3);
        w.Key("shine");
        w.Bool(true);
        w.Key("note");
        w.Bin("abc");
        w.Key("extra");
        w.Nil();
        // Comes last, so it is found only if each skip before it ended at the right byte.
        w.Key("upgradesData");
        w.Map(2);
        w.Key("upgrades");
        w.Map(1);
        w.Int(1);
        w.Int(6);
        w.Key("colour");
        w.String("red");
    });
    PlayerData loaded;
    ASSERT_EQ(DecodeError(text, loaded), "");
    EXPECT_EQ(loaded.GetMoney(), 77);
    EXPECT_EQ(loaded.levelsData->GetStars(4), 3);
    EXPECT_EQ(loaded.upgradesData->GetLevel(EUpgrade::PlayerStack), 6);
}

TEST(PlayerDataCodec, StoredMoneyOutsideTheRangeIsClamped) {
    const std::string text = Text([](RecordWriter& w) {
        // Money of the right type but out of range is accepted and clamped, -40 to 0, while a
        // wrong type is refused.
        w.BeginRecord(1, 1);
        w.Key("money");
        w.Int(-40);
    });
    PlayerData loaded;
    ASSERT_EQ(DecodeError(text, loaded), "");
    EXPECT_EQ(loaded.GetMoney(), 0);
}

// One refusal. The error is a fragment that must occur somewhere in the message, not the whole of
// it, and what names the case when the fragment is not found.
struct BadCase {
    const char* what;
    std::function<void(RecordWriter&)> write;
    const char* error;
};

TEST(PlayerDataCodec, ARecordOfTheWrongShapeIsRefusedNamingThePlace) {
    // The counts given to Map and BeginRecord match the pairs written after them, so each record
    // is well formed as bytes and only its content is refused. Keep this when adding a case, or
    // another error may come first.
    const std::vector<BadCase> cases = {
        {"not a map", [](RecordWriter& w) { w.Array(0); }, "expected a record (map), found an array"},
        {"no version",
         [](RecordWriter& w) {
             // Map and not BeginRecord, which would add the version that has to be missing.
             w.Map(1);
             w.Key("money");
             w.Int(1);
         },
         "no \"version\" field"},
        {"newer version", [](RecordWriter& w) { w.BeginRecord(0, 2); }, "version: format version 2 is newer"},
        {"version zero", [](RecordWriter& w) { w.BeginRecord(0, 0); }, "format version 0"},
        {"version as text",
         [](RecordWriter& w) {
             w.Map(1);
             w.Key("version");
             w.String("1");
         },
         "version: expected a non-negative integer, found text"},
        {"money as text",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("money");
             w.String("lots");
         },
         "money: expected a 32-bit integer, found text"},
        {"level index too large",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("levelIndex");
             // This is 2 to the power 32. Cut down to 32 bits it would pass as level 0, so the
             // range has to be checked before the value is narrowed.
             w.Int(4294967296);
         },
         "levelIndex: integer 4294967296 is out of the 32-bit range"},
        {"flag as integer",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("vibrationsOn");
             w.Int(1);
         },
         "vibrationsOn: expected a boolean, found an integer"},
        {"duplicate field",
         [](RecordWriter& w) {
             w.BeginRecord(2, 1);
             w.Key("money");
             w.Int(1);
             w.Key("money");
             w.Int(2);
         },
         "field \"money\" is given twice"},
        {"field name not text",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Int(5);
             w.Int(1);
         },
         "a field name is an integer"},
        {"stars as text",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("levelsData");
             w.Map(1);
             w.Key("levelsDDataDict");
             w.Map(1);
             // Key 3 comes back in the expected path as [3], so the message tells which level is
             // wrong.
             w.Int(3);
             w.Map(1);
             w.Key("starsData");
             w.Map(1);
             w.Key("stars");
             w.String("two");
         },
         "levelsData.levelsDDataDict[3].starsData.stars: expected a 32-bit integer, found text"},
        {"level key as text",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("levelsData");
             w.Map(1);
             w.Key("levelsDDataDict");
             w.Map(1);
             // The key itself cannot be read here, so the expected path ends at levelsDDataDict
             // without an index.
             w.String("3");
             w.Map(0);
         },
         "levelsData.levelsDDataDict: expected a 32-bit integer, found text"},
        {"duplicate upgrade",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("upgradesData");
             w.Map(1);
             w.Key("upgrades");
             w.Map(2);
             w.Int(0);
             w.Int(1);
             // The same key again with another value. Refusing it avoids a silent choice between
             // level 1 and level 2.
             w.Int(0);
             w.Int(2);
         },
         "upgradesData.upgrades[0]: the key is given twice"},
        {"analytics value not a flag",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("analyticsLevelsData");
             w.Map(1);
             w.Key("levelsCompleted");
             w.Map(1);
             w.Int(2);
             w.Nil();
         },
         "analyticsLevelsData.levelsCompleted[2]: expected a boolean, found nil"},
        {"sub-record not a map",
         [](RecordWriter& w) {
             w.BeginRecord(1, 1);
             w.Key("upgradesData");
             w.Int(4);
         },
         "upgradesData: expected a record (map), found an integer"},
    };
    for (const BadCase& c : cases) {
        // A fresh record per case, so whatever a refused one leaves behind cannot affect the next.
        PlayerData loaded;
        const std::string error = DecodeError(Text(c.write), loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave: \"" << error << "\"";
    }
}

// The points of level 0 stored as the given runs.
std::string PointsText(const std::function<void(RecordWriter&)>& writeRuns) {
    // Text runs the callback before it returns, so capturing writeRuns by reference is enough.
    return Text([&](RecordWriter& w) {
        w.BeginRecord(1, 1);
        w.Key("levelsData");
        w.Map(1);
        w.Key("levelsDDataDict");
        w.Map(1);
        w.Int(0);
        w.Map(1);
        w.Key("pointsData");
        w.Map(1);
        w.Key("pointsDict");
        writeRuns(w);
    });
}

// Writes one run as an array of first index, count and bits, without checking that they agree; the
// cases below need runs that do not.
void WriteRun(RecordWriter& w, int64_t first, int64_t count, std::string bits) {
    w.Array(3);
    w.Int(first);
    w.Int(count);
    w.Bin(bits);
}

TEST(PlayerDataCodec, PointRunsAreReadStrictly) {
    const std::vector<BadCase> cases = {
        {"zero count",
         [](RecordWriter& w) {
             w.Array(1);
             WriteRun(w, 0, 0, "");
         },
         "[0]: a run holds no points"},
        {"bits too short",
         [](RecordWriter& w) {
             w.Array(1);
             // Nine points need (9 + 7) / 8 = 2 bytes, and one is given.
             WriteRun(w, 0, 9, "\x01");
         },
         "9 points need 2 bytes of bits, found 1"},
        {"bits too long",
         [](RecordWriter& w) {
             w.Array(1);
             // The length is given because the text holds a zero byte, at which the plain
             // constructor would stop. Three points need one byte, so the second is refused even
             // though none of its bits is set.
             WriteRun(w, 0, 3, std::string("\x01\x00", 2));
         },
         "found 2"},
        {"padding bits set",
         [](RecordWriter& w) {
             w.Array(1);
             // Bits 0 and 3 are set, while three points use bits 0 to 2, so bit 3 lies in the
             // padding.
             WriteRun(w, 0, 3, "\x09");
         },
         "bits are set beyond"},
        {"overlap",
         [](RecordWriter& w) {
             w.Array(2);
             WriteRun(w, 0, 8, "\xff");
             // The first run covers 0 to 7, so a run starting at 7 claims one point twice.
             WriteRun(w, 7, 1, "\x01");
         },
         "[1]: the runs overlap or are out of order"},
        {"out of order",
         [](RecordWriter& w) {
             w.Array(2);
             // Nothing overlaps here; the order alone is wrong. The byte 0x01 is a valid single
             // point, so this run is accepted and the one after it is refused.
             WriteRun(w, 10, 1, "\x01");
             WriteRun(w, 0, 1, "\x01");
         },
         "out of order"},
        {"past the largest index",
         [](RecordWriter& w) {
             w.Array(1);
             // The second point would have index 2147483648, one past the 32-bit range.
             WriteRun(w, 2147483647, 2, "\x01");
         },
         "goes past"},
        {"negative count",
         [](RecordWriter& w) {
             w.Array(1);
             WriteRun(w, 0, -1, "\x01");
         },
         "expected a non-negative integer"},
        {"short run",
         [](RecordWriter& w) {
             w.Array(1);
             // The outer array holds one run as declared, but that run has its first index and
             // count without the bits.
             w.Array(2);
             w.Int(0);
             w.Int(1);
         },
         "a run has 3 elements"},
        {"a map instead of runs", [](RecordWriter& w) { w.Map(0); }, "pointsDict: expected an array of point runs"},
    };
    for (const BadCase& c : cases) {
        PlayerData loaded;
        const std::string error = DecodeError(PointsText(c.write), loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave: \"" << error << "\"";
        // The message must also name the map and its level, whichever rule the run broke.
        EXPECT_NE(error.find("levelsData.levelsDDataDict[0].pointsData.pointsDict"), std::string::npos) << error;
    }
}

TEST(PlayerDataCodec, PointsTakeOneBitEachInRuns) {
    PlayerData data;
    // The indices have no gap and form one run. Alternating values leave no long stretch of equal
    // points, so the small size has to come from the bits and not from a pattern that happens to
    // be cheap.
    for (int32_t p = 0; p < 5000; ++p) data.levelsData->SetPointStatus(0, p, p % 2 == 0);
    const std::string text = SavedText::Encode(data);
    // 625 bytes take about 836 Base64 characters, which leaves some 360 for the rest of the
    // record.
    EXPECT_LT(text.size(), 1200u);  // 625 bytes of bits, Base64, plus the record
    PlayerData loaded;
    ASSERT_EQ(DecodeError(text, loaded), "");
    EXPECT_EQ(loaded.levelsData->GetPointsData(0).GetCount(true), 2500);
    EXPECT_EQ(loaded.levelsData->GetPointsData(0).GetCount(false), 2500);
}

std::string TrailingByte() {
    RecordWriter w;
    PlayerDataCodec::Write(w, PlayerData());
    // The explicit length adds a real zero byte, where a plain literal would end at it and add
    // nothing. The record before it is complete, so the extra byte is the sole reason for the
    // refusal.
    return Base64::Encode(w.Bytes() + std::string(1, '\0'));
}

TEST(PlayerDataCodec, BytesThatAreNotARecordAreRefused) {
    // Pairs of a stored text and a fragment of the message it must give. They go from the outside
    // in: no text, text that is not Base64, then valid Base64 around bytes that are not one whole
    // record.
    const std::pair<std::string, std::string> cases[] = {
        {"", "the stored text is empty"},
        {"not base64!", "not valid Base64"},
        {Base64::Encode("\xc1"), "not a valid binary record"},  // 0xc1 is never used
        {Base64::Encode("\x82\xa1"), "cut short"},
        {Base64::Encode("\xdd\xff\xff\xff\xff"), "claims a size larger than itself"},
        {Base64::Encode(std::string(40, '\x91')), "nested deeper than 32"},
        {TrailingByte(), "unexpected bytes after the binary record"},
    };
    for (const auto& [text, expected] : cases) {
        PlayerData loaded;
        const std::string error = DecodeError(text, loaded);
        EXPECT_NE(error.find(expected), std::string::npos) << "\"" << text << "\" gave: \"" << error << "\"";
    }
}

// A few hundred mutations of a real record: every one must decode or be
// refused cleanly (this runs under the sanitizers in CI; the fuzz target
// under fuzz/ goes much further).
TEST(PlayerDataCodec, MutatedRecordsNeverCrash) {
    PlayerData original;
    Fill(original);
    RecordWriter writer;
    PlayerDataCodec::Write(writer, original);
    const std::string bytes = writer.Bytes();
    // A fixed seed, and a generator whose sequence the C++ standard lays down, so a mutation that
    // fails comes back on the next run.
    std::mt19937 random(20240611);
    int refused = 0;
    for (int i = 0; i < 600; ++i) {
        std::string mutated = bytes;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Needs a string that is not empty, as a remainder by zero is undefined; the push_back
            // at the end of the loop keeps that true for the next edit.
            const size_t at = random() % mutated.size();
            switch (random() % 4) {
                case 0:
                    mutated[at] = static_cast<char>(random());
                    break;
                case 1:
                    mutated[at] = static_cast<char>(mutated[at] ^ (1 << (random() % 8)));
                    break;
                case 2:
                    // The count may reach past the end, where std::string::erase simply stops.
                    mutated.erase(at, 1 + random() % 8);
                    break;
                default:
                    mutated.insert(at, 1, static_cast<char>(random()));
                    break;
            }
            if (mutated.empty()) mutated.push_back('\0');
        }
        PlayerData loaded;
        // Encoding the mutated bytes again keeps the Base64 valid, so a refusal comes from reading
        // the record and not from the layer around it.
        if (const auto decoded = SavedText::Decode(Base64::Encode(mutated), loaded); !decoded) {
            ++refused;
            EXPECT_FALSE(decoded.Message().empty());
        }
    }
    // Shows that the mutations do reach the refusing paths; without this, a decoder that accepted
    // everything would pass.
    EXPECT_GT(refused, 0);
}

TEST(PlayerDataCodec, JsonShowsEveryFieldByItsRecordName) {
    PlayerData data;
    Fill(data);
    // ordered_json keeps the order of insertion, so the list of keys checks the order of the
    // fields as well as their names. The object is const, so operator[] may be used only with keys
    // that exist.
    const nlohmann::ordered_json json = PlayerDataCodec::ToJson(data);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"playedBefore", "vibrationsOn", "levelIndex", "money", "upgradesData",
                                              "levelsData", "analyticsLevelsData"}));
    EXPECT_EQ(json["money"], 123456);
    EXPECT_EQ(json["upgradesData"]["upgrades"]["PlayerSpeed"], 2);
    // Zero and not missing, because the read in Fill recorded the upgrade.
    EXPECT_EQ(json["upgradesData"]["upgrades"]["FactorySpeed"], 0);
    const auto& level0 = json["levelsData"]["levelsDDataDict"]["0"];
    EXPECT_EQ(level0["starsData"]["stars"], 2);
    EXPECT_EQ(level0["pointsData"]["pointsDict"]["3"], true);
    EXPECT_EQ(level0["pointsData"]["pointsDict"]["-7"], false);
    // Level 1 was only asked for its stars, so it has no points record; level 2 has the record but
    // no map in it. The two show null at different depths.
    EXPECT_TRUE(json["levelsData"]["levelsDDataDict"]["1"]["pointsData"].is_null());
    EXPECT_TRUE(json["levelsData"]["levelsDDataDict"]["2"]["pointsData"]["pointsDict"].is_null());
    EXPECT_EQ(json["analyticsLevelsData"]["levelsStarted"]["3"], true);
    EXPECT_TRUE(PlayerDataCodec::ToJson(PlayerData())["upgradesData"]["upgrades"].is_null());
}

// ---- keeping -------------------------------------------------------------

using Random = std::mt19937;

// Both ends are included, and low must not be above high. The standard leaves the method of
// uniform_int_distribution open, so one seed may give other steps with another library.
int32_t Pick(Random& random, int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

// A level of the record picked at random, created when there is none.
LevelDataStorage& SomeLevel(PlayerData& data, Random& random) {
    auto& levels = data.levelsData->levelsDDataDict;
    // An absent and an empty map are treated alike, as begin() of an empty map must not be
    // dereferenced. Asking for the stars of a level creates it.
    if (!levels || levels->empty()) {
        (void)data.levelsData->GetStars(Pick(random, 0, 6));
        return levels->begin()->second;
    }
    auto it = levels->begin();
    // The largest step is size() - 1, which lands on the last level and not on end().
    std::advance(it, Pick(random, 0, static_cast<int32_t>(levels->size()) - 1));
    return it->second;
}

// Some level's map of points, created (with a few points) when missing.
PointsData::PointsDict& SomePoints(PlayerData& data, Random& random) {
    PointsData& points = SomeLevel(data, random).GetPointsData();
    // The bound of the loop is drawn again on each turn, but it is at least 1, so point 0 is
    // recorded in any case. The map returned is therefore not empty, which SomeKey relies on.
    if (!points.pointsDict || points.pointsDict->empty())
        for (int32_t p = 0; p < Pick(random, 1, 40); ++p) points.SetPointData(p, random() % 2 == 0);
    return *points.pointsDict;
}

// A key the map holds.
int32_t SomeKey(const PointsData::PointsDict& points, Random& random) {
    // Needs a map that is not empty; SomePoints returns one.
    return std::next(points.begin(), Pick(random, 0, static_cast<int32_t>(points.size()) - 1))->first;
}

// Money around the sizes its stored number changes at.
int32_t SomeMoney(Random& random) {
    static constexpr int32_t kEdges[] = {0, 127, 128, 255, 256, 65535, 65536, PlayerData::kMaxMoney};
    // Lands on either side of an edge: from 128 it gives 126 to 130, and from 0 it may go down to
    // -2.
    return kEdges[random() % std::size(kEdges)] + Pick(random, -2, 2);
}

// One kind of random step. The name goes into the failure message, and a weight of 12 makes a step
// twelve times as likely as the default of 1.
struct Change {
    const char* name;
    std::function<void(PlayerData&, Random&)> apply;
    int weight = 1;  // how often, against the others: the game mostly lays points and earns
};

// Every way the game, a tool or a test changes the record: through its
// operations, through its public fields, and through the maps' own calls.
const std::vector<Change>& Changes() {
    // Built once and kept, so the references that SomeChange returns stay valid.
    static const std::vector<Change> changes = {
        {"lay a recorded point",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             points.InsertOrAssign(SomeKey(points, r), true);
         },
         12},
        {"lay a point through the levels record",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             const int32_t key = SomeKey(points, r);
             // SomePoints gives no level index, so the level is found by comparing the address of
             // its map. The key is present there, so the call changes a value and adds nothing to
             // the map being walked.
             for (auto& [index, storage] : *d.levelsData->levelsDDataDict)
                 if (storage.pointsData && storage.pointsData->pointsDict &&
                     &*storage.pointsData->pointsDict == &points)
                     d.levelsData->SetPointStatus(index, key, r() % 2 == 0);
         },
         6},
        {"set a point to what it is",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             const int32_t key = SomeKey(points, r);
             // as_const picks the read-only Find, so this step hands out no writable pointer
             // before it assigns the same value again.
             const bool laid = *std::as_const(points).Find(key);
             points.InsertOrAssign(key, laid);
         },
         3},
        {"lay many points",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             for (int i = Pick(r, 2, 60); i > 0; --i) points.InsertOrAssign(SomeKey(points, r), r() % 2 == 0);
         },
         3},
        {"write a point through Find",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             // The value changes through the pointer after Find has returned, with no further call
             // on the map, and the encoder must still notice it.
             bool* laid = points.Find(SomeKey(points, r));
             *laid = !*laid;
         },
         2},
        {"write a point through TryEmplace",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             // The key is present, so the false is not stored; the reference to the existing value
             // is flipped, again without a further call on the map.
             bool& laid = points.TryEmplace(SomeKey(points, r), false);
             laid = !laid;
         },
         2},
        {"read points",
         [](PlayerData& d, Random& r) { (void)SomeLevel(d, r).GetPointsData().GetPointData(Pick(r, -3, 70)); }, 3},
        {"record a point after the last",
         [](PlayerData& d, Random& r) {
             auto& points = SomePoints(d, r);
             // Added in 64 bits because Fill records the largest 32-bit index: 2147483647 plus 1
             // to 9 would overflow. Such a step is then left out by the check below.
             const int64_t key = int64_t{std::prev(points.end())->first} + Pick(r, 1, 9);
             if (key <= std::numeric_limits<int32_t>::max())
                 points.InsertOrAssign(static_cast<int32_t>(key), r() % 2 == 0);
         }},
        {"record a point between others",
         [](PlayerData& d, Random& r) { SomePoints(d, r).TryEmplace(Pick(r, -20, 120), r() % 2 == 0); }},
        {"record a level of thousands of points",
         [](PlayerData& d, Random& r) {
             const int32_t level = Pick(r, 0, 9);
             for (int32_t p = 0; p < 3000; ++p) d.levelsData->SetPointStatus(level, p, r() % 3 == 0);
         }},
        {"start a level", [](PlayerData& d, Random& r) { (void)d.levelsData->GetStars(Pick(r, -2, 12)); }},
        {"open a level's points", [](PlayerData& d, Random& r) { (void)d.levelsData->GetPointsData(Pick(r, -2, 12)); }},
        {"award a star", [](PlayerData& d, Random& r) { d.levelsData->AddStar(Pick(r, 0, 8)); }, 2},
        {"set stars directly", [](PlayerData& d, Random& r) { SomeLevel(d, r).GetStarsData().stars = SomeMoney(r); }},
        {"drop a level's stars", [](PlayerData& d, Random& r) { SomeLevel(d, r).starsData.reset(); }},
        {"replace a level's points record",
         [](PlayerData& d, Random& r) {
             // The level is drawn again for the assignment, so the copy may land on another level
             // than it came from. It is a new object whose content may equal that of an old one.
             const PointsData copy = SomeLevel(d, r).GetPointsData();
             SomeLevel(d, r).pointsData = std::make_shared<PointsData>(copy);
         }},
        {"copy one level's map onto another",
         [](PlayerData& d, Random& r) {
             const auto& from = SomePoints(d, r);
             // This pick cannot add a level, since the first pick left at least one, so the
             // reference in from stays valid. Both picks may give the same map, which makes this a
             // self-assignment.
             SomePoints(d, r) = from;
         }},
        {"move a level's map to another",
         [](PlayerData& d, Random& r) {
             auto& from = SomePoints(d, r);
             auto& to = SomePoints(d, r);
             // Leaves out the move of a map onto itself. Otherwise from stays in the record in its
             // moved-from state, and the encoder has to cope with that too.
             if (&from != &to) to = std::move(from);
         }},
        {"swap two levels", [](PlayerData& d, Random& r) { std::swap(SomeLevel(d, r), SomeLevel(d, r)); }},
        {"clear a level's map", [](PlayerData& d, Random& r) { SomePoints(d, r).clear(); }},
        {"drop a level's map", [](PlayerData& d, Random& r) { SomeLevel(d, r).GetPointsData().pointsDict.reset(); }},
        {"drop a level's points record", [](PlayerData& d, Random& r) { SomeLevel(d, r).pointsData.reset(); }},
        {"erase a level",
         [](PlayerData& d, Random& r) {
             auto& levels = d.levelsData->levelsDDataDict;
             if (levels && !levels->empty())
                 levels->erase(std::next(levels->begin(), Pick(r, 0, static_cast<int32_t>(levels->size()) - 1)));
         }},
        {"drop every level", [](PlayerData& d, Random&) { d.levelsData->levelsDDataDict.reset(); }},
        {"replace the levels record with a copy",
         [](PlayerData& d, Random&) { d.levelsData = std::make_shared<LevelsData>(*d.levelsData); }},
        {"earn or spend money", [](PlayerData& d, Random& r) { d.SetMoney(SomeMoney(r)); }, 8},
        {"move to a level", [](PlayerData& d, Random& r) { d.levelIndex = SomeMoney(r) - 70000; }, 2},
        {"flip the flags",
         [](PlayerData& d, Random& r) {
             if (r() % 2 == 0)
                 d.playedBefore = !d.playedBefore;
             else
                 d.vibrationsOn = !d.vibrationsOn;
         },
         2},
        {"buy an upgrade",
         [](PlayerData& d, Random& r) { d.upgradesData->AddLevel(static_cast<EUpgrade>(Pick(r, 0, 4))); }},
        {"set upgrades directly",
         [](PlayerData& d, Random& r) {
             // One time in four the map is dropped. Otherwise emplace() discards the old map
             // first, so exactly one upgrade is left.
             if (r() % 4 == 0)
                 d.upgradesData->upgrades.reset();
             else
                 d.upgradesData->upgrades.emplace()[static_cast<EUpgrade>(Pick(r, 0, 4))] = SomeMoney(r);
         }},
        {"send a level's analytics",
         [](PlayerData& d, Random& r) {
             if (r() % 2 == 0)
                 (void)d.analyticsLevelsData->CheckToNeedSendEventLevelStarted(Pick(r, 0, 200));
             else
                 (void)d.analyticsLevelsData->CheckToNeedSendEventLevelCompleted(Pick(r, 0, 200));
         }},
        {"set analytics directly",
         [](PlayerData& d, Random& r) {
             // One time in three the completed map is dropped; otherwise the started map is
             // replaced by one with a single entry, whose key may be negative.
             if (r() % 3 == 0)
                 d.analyticsLevelsData->levelsCompleted.reset();
             else
                 d.analyticsLevelsData->levelsStarted.emplace()[Pick(r, -5, 5)] = r() % 2 == 0;
         }},
        {"change nothing", [](PlayerData&, Random&) {}, 2},
    };
    return changes;
}

const Change& SomeChange(Random& random) {
    // The weights are turned into a distribution once, as the list of changes stays the same.
    static const std::discrete_distribution<size_t> pick = [] {
        std::vector<double> weights;
        for (const Change& change : Changes()) weights.push_back(change.weight);
        return std::discrete_distribution<size_t>(weights.begin(), weights.end());
    }();
    // Drawing is not a const operation, so it works on a copy, and the shared distribution carries
    // no state from one call to the next.
    std::discrete_distribution<size_t> draw = pick;
    return Changes()[draw(random)];
}

// After every step of random changes (and between saves of other records
// and forgetting), the encoder that keeps what it wrote gives, byte for
// byte, the text of the full encoder.
TEST(PlayerDataCodec, AKeepingEncoderWritesTheFullTextWhateverChanged) {
    // How the encoder went about it, so that every way is known to be tried.
    int whole = 0;
    int patched = 0;
    int pointsAgain = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Random random(seed);
        PlayerData data;
        Fill(data);
        PlayerData other;
        // New for each seed, but shared by data and other, so it has to cope with switching
        // between two records.
        PlayerDataCodec::Encoder encoder;
        std::string steps;
        for (int step = 0; step < 250; ++step) {
            // Up to three changes pile up before an encode, since one change may undo or hide
            // another.
            for (int n = Pick(random, 1, 3); n > 0; --n) {
                const Change& change = SomeChange(random);
                change.apply(data, random);
                steps += std::string(change.name) + "; ";
            }
            if (random() % 23 == 0) {
                // What the encoder keeps after this belongs to the other record, so the next
                // encode of data must not build on it.
                SomeChange(random).apply(other, random);
                ASSERT_EQ(encoder.Encode(other), SavedText::Encode(other)) << "seed " << seed << ": " << steps;
                steps += "[another record]; ";
            }
            if (random() % 31 == 0) {
                // The next encode has to give the right text with nothing kept to start from.
                encoder.Forget();
                steps += "[forget]; ";
            }
            // Stops at the first difference, as the steps after it would build on text already
            // known to be wrong.
            ASSERT_EQ(encoder.Encode(data), SavedText::Encode(data))
                << "seed " << seed << ", step " << step << ": " << steps;
            const PlayerDataCodec::Encoder::Work& work = encoder.LastWork();
            whole += work.whole;
            // One encode can count both here and in pointsAgain, when one map was patched and
            // another written anew.
            patched += !work.whole && work.pointsPatched > 0;
            pointsAgain += !work.whole && work.pointsWritten > 0;
            // Cleared after a match, so a failure lists only the changes since the last good
            // encode of data.
            steps.clear();
        }
    }
    // Out of 12 x 250 = 3,000 encodes each path must be taken often. Without these lower limits
    // the test would still pass if the encoder wrote the whole text each time.
    EXPECT_GT(whole, 100);
    EXPECT_GT(patched, 300);
    EXPECT_GT(pointsAgain, 100);
}

// Two encoders of one record (the installer's and another): each stamps the
// maps it writes, and neither may take the other's stamp for its own.
TEST(PlayerDataCodec, TwoKeepingEncodersOfOneRecordBothStayRight) {
    Random random(77);
    PlayerData data;
    Fill(data);
    PlayerDataCodec::Encoder first;
    PlayerDataCodec::Encoder second;
    for (int step = 0; step < 400; ++step) {
        const Change& change = SomeChange(random);
        change.apply(data, random);
        // A random choice, so each encoder misses changes that the other has already written and
        // must catch up on them by itself.
        PlayerDataCodec::Encoder& encoder = random() % 2 == 0 ? first : second;
        ASSERT_EQ(encoder.Encode(data), SavedText::Encode(data)) << "step " << step << ": " << change.name;
    }
}

// The point of keeping: one point laid in ten levels of 5,000 writes one
// byte of bits again and its few Base64 characters, not the record.
TEST(PlayerDataCodec, APointLaidRewritesOnlyItsOwnCharacters) {
    PlayerData data;
    for (int32_t level = 0; level < 10; ++level)
        for (int32_t p = 0; p < 5000; ++p) data.levelsData->SetPointStatus(level, p, (p * 31 + level) % 7 < 4);
    PlayerDataCodec::Encoder encoder;
    (void)encoder.Encode(data);
    EXPECT_TRUE(encoder.LastWork().whole);
    // Ten maps of points, one per level, each written in full the first time.
    EXPECT_EQ(encoder.LastWork().pointsWritten, 10u);

    // The present value is inverted, so the point really changes. Point 4321 is bit 1 of byte 540
    // in its run, as 540 x 8 = 4320, and no other byte of bits is affected.
    data.levelsData->SetPointStatus(6, 4321, !data.levelsData->GetPointsData(6).GetPointData(4321));
    EXPECT_EQ(encoder.Encode(data), SavedText::Encode(data));
    const PlayerDataCodec::Encoder::Work& work = encoder.LastWork();
    EXPECT_FALSE(work.whole);
    EXPECT_EQ(work.pointsWritten, 0u);
    EXPECT_EQ(work.pointsPatched, 1u);
    EXPECT_LE(work.textRewritten, 8u);  // one byte spans at most two 3-byte groups

    // Nothing changed: nothing written.
    (void)encoder.Encode(data);
    EXPECT_EQ(encoder.LastWork().pointsPatched, 0u);
    EXPECT_EQ(encoder.LastWork().textRewritten, 0u);

    // Money that needs one byte more moves the rest of the text along.
    data.SetMoney(100);
    (void)encoder.Encode(data);
    // The encode just before holds 100, so this change meets kept text with a shorter number in
    // it. The points behind it move along, but their maps are not written again.
    data.SetMoney(1000);
    EXPECT_EQ(encoder.Encode(data), SavedText::Encode(data));
    EXPECT_FALSE(encoder.LastWork().whole);
    EXPECT_EQ(encoder.LastWork().pointsWritten, 0u);
}

}  // namespace
