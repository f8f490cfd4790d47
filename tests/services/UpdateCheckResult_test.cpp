/*
 * Checks how UpdateCheckResult::fromCheckApi reads a JSON object from the update-check API into an
 * optional result. Each test passes a JSON literal through the local parse helper, then checks the
 * fields it fills: the two flags, the version, the notes gathered from the changelog, the download
 * url and the archive digest. Keys that are missing leave their defaults in place. A present key
 * with the wrong JSON type gives no result at all.
 */
#include "services/UpdateCheckResult.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// QJsonDocument::fromJson returns a null document for malformed text, and its object() is then
// empty, so a bad literal reaches fromCheckApi as an empty object and does not fail here.
std::optional<UpdateCheckResult> parse(const char *json)
{
    return UpdateCheckResult::fromCheckApi(QJsonDocument::fromJson(json).object());
}
} // namespace

TEST(UpdateCheckResultTest, OnlyHasUpdateAndVersion)
{
    const auto result = parse(R"({"hasUpdate": true, "currentVersion": "1.5.0"})");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->hasUpdate);
    EXPECT_FALSE(result->forceUpdate);
    EXPECT_EQ(result->currentVersion, QStringLiteral("1.5.0"));
    EXPECT_TRUE(result->forceMessage.isEmpty());
    EXPECT_TRUE(result->notes.isEmpty());
    EXPECT_FALSE(result->url.has_value());
}

TEST(UpdateCheckResultTest, NotesOfEveryChangelogEntryInOrder)
{
    // The string entry and the object with no notes add nothing, and a null forceMessage reads as
    // absent, so only a, b and c are gathered, in array order.
    const auto result = parse(R"({"changelog": [{"notes": ["a", "b"]}, "bare text", {"version": "x"}, {"notes": ["c"]}],
                                  "download": {"url": "https://dl.example/u.zip"}, "forceMessage": null})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->notes, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(result->url, QStringLiteral("https://dl.example/u.zip"));
    EXPECT_TRUE(result->forceMessage.isEmpty());
}

TEST(UpdateCheckResultTest, ChangelogEntriesWithoutANotesListArePassedOver)
{
    // A notes value that is a string, an object or null, and an entry that is a bare number, are
    // all skipped without failing the parse.
    const auto result = parse(
        R"({"changelog": [{"notes": "x"}, {"notes": {"a": 1}}, {"notes": null}, 7, {"notes": ["d"]}]})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->notes, QStringList{QStringLiteral("d")});
}

TEST(UpdateCheckResultTest, FlagsCountOnlyWhenExactlyTrue)
{
    // The string "true", the number 1 and null all read as false; only the JSON boolean true sets
    // a flag.
    for (const char *json : {R"({"hasUpdate": "true", "forceUpdate": "true"})", R"({"hasUpdate": 1, "forceUpdate": 1})",
                             R"({"hasUpdate": false, "forceUpdate": null})"}) {
        const auto result = parse(json);
        ASSERT_TRUE(result) << json;
        EXPECT_FALSE(result->hasUpdate) << json;
        EXPECT_FALSE(result->forceUpdate) << json;
    }
    const auto forced = parse(R"({"hasUpdate": false, "forceUpdate": true})");
    ASSERT_TRUE(forced);
    EXPECT_TRUE(forced->forceUpdate);
}

TEST(UpdateCheckResultTest, WrongShapesGiveNoResult)
{
    // Each literal has one wrong shape: a changelog that is not an array, a non-string note, a
    // non-string forceMessage or version, a download that is not an object, a non-string url or
    // digest, a download holding only a short digest, and a 64-character digest with non-hex
    // letters.
    for (const char *json :
         {R"({"changelog": {"notes": ["a"]}})", R"({"changelog": [{"notes": ["a", 2]}]})", R"({"forceMessage": 3})",
          R"({"currentVersion": ["1"]})", R"({"download": "https://x"})", R"({"download": {"url": 5}})",
          R"({"download": {"url": "https://x", "sha256": 5}})", R"({"download": {"sha256": "abc"}})",
          R"({"download": {"sha256": "zz00000000000000000000000000000000000000000000000000000000000000"}})"}) {
        EXPECT_FALSE(parse(json)) << json;
    }
}

TEST(UpdateCheckResultTest, ReadsTheArchiveDigest)
{
    // The digest is 64 characters, "AB" followed by 62 zeros; it must come back lowercased, and
    // with no sha256 key the field stays unset.
    const QString digest = QStringLiteral("AB") + QString(62, QLatin1Char('0'));
    const auto result = parse(
        QStringLiteral(R"({"download": {"url": "https://x/a.zip", "sha256": "%1"}})").arg(digest).toUtf8().constData());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sha256, digest.toLower());
    const auto without = parse(R"({"download": {"url": "https://x/a.zip"}})");
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->sha256);
}
