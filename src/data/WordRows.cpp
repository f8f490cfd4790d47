#include "data/WordRows.h"

#include "models/Schema.h"
#include "models/WordDetail.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringBuilder>

#include <memory>
#include <optional>

namespace W = Schema::Word;

namespace {

// Column positions of the leading columns, then selectWhole's own.
enum Column {
    cId,
    cWord,
    cUsPhonetic,
    cUkPhonetic,
    cDefinition,
    cBookId,
    cSource,
    cCreatedAt,
    cLastReviewedAt,
    cReviewCount,
    cMemoryLevel,
    cIsInWordbook,
    cIsRemembered,
    cIsMastered,
    cDataVersion,
    cOriginalBookId,
    cDetailJson,
};
static_assert(cDetailJson == WordRows::leadingColumnCount);

using Kind = RowReader::Kind;

bool textOrNull(const RowReader &row, int column)
{
    const Kind kind = row.kind(column);
    return kind == Kind::Text || kind == Kind::Null;
}

bool integerOrNull(const RowReader &row, int column)
{
    const Kind kind = row.kind(column);
    return kind == Kind::Integer || kind == Kind::Null;
}

// Whether every leading column holds the kind Word::fromMap reads without a
// conversion or an error.
bool plainLeading(const RowReader &row)
{
    for (const int column : {cWord, cUsPhonetic, cUkPhonetic, cDefinition, cBookId, cSource, cOriginalBookId}) {
        if (!textOrNull(row, column))
            return false;
    }
    for (const int column : {cLastReviewedAt, cReviewCount, cMemoryLevel, cDataVersion}) {
        if (!integerOrNull(row, column))
            return false;
    }
    return row.kind(cId) == Kind::Integer && row.kind(cCreatedAt) == Kind::Integer;
}

std::optional<QString> optionalText(const RowReader &row, int column)
{
    if (row.kind(column) == Kind::Null)
        return std::nullopt;
    return row.text(column);
}

int intOr(const RowReader &row, int column, int fallback)
{
    return row.kind(column) == Kind::Null ? fallback : static_cast<int>(row.integer(column));
}

// Flags count only as the integer 1.
bool flag(const RowReader &row, int column)
{
    return row.kind(column) == Kind::Integer && row.integer(column) == 1;
}

} // namespace

namespace WordRows {

const QString &leadingColumns()
{
    static const QString columns = W::id % u',' % W::word % u',' % W::usPhonetic % u',' % W::ukPhonetic % u','
        % W::definition % u',' % W::bookId % u',' % W::source % u',' % W::createdAt % u',' % W::lastReviewedAt % u','
        % W::reviewCount % u',' % W::memoryLevel % u',' % W::isInWordbook % u',' % W::isRemembered % u','
        % W::isMastered % u',' % W::dataVersion % u',' % W::originalBookId;
    return columns;
}

bool readLeading(const RowReader &row, Word &word)
{
    if (!plainLeading(row))
        return false;
    word.id = row.integer(cId);
    word.word = row.text(cWord);
    word.usPhonetic = optionalText(row, cUsPhonetic);
    word.ukPhonetic = optionalText(row, cUkPhonetic);
    word.phonetic = word.usPhonetic.value_or(word.ukPhonetic.value_or(QString()));
    word.definition = row.text(cDefinition);
    word.bookId = optionalText(row, cBookId);
    word.source = optionalText(row, cSource).value_or(QStringLiteral("builtin"));
    word.createdAt = QDateTime::fromMSecsSinceEpoch(row.integer(cCreatedAt));
    if (row.kind(cLastReviewedAt) == Kind::Integer)
        word.lastReviewedAt = QDateTime::fromSecsSinceEpoch(row.integer(cLastReviewedAt));
    word.reviewCount = intOr(row, cReviewCount, 0);
    word.memoryLevel = intOr(row, cMemoryLevel, 0);
    word.isInWordBook = flag(row, cIsInWordbook);
    word.isRemembered = flag(row, cIsRemembered);
    word.isMastered = flag(row, cIsMastered);
    word.dataVersion = intOr(row, cDataVersion, 1);
    word.originalBookId = optionalText(row, cOriginalBookId);
    return true;
}

const QString &selectWhole()
{
    static const QString sql = QStringLiteral("SELECT ") % leadingColumns() % u',' % W::detailJson
        % QStringLiteral(" FROM ") % W::table;
    return sql;
}

Word readWhole(const RowReader &row)
{
    Word word;
    if (!textOrNull(row, cDetailJson) || !readLeading(row, word))
        return Word::fromMap(row.toRow());
    // Parsed from SQLite's own bytes: no QString, and no copy of the text.
    const QByteArrayView detail = row.utf8(cDetailJson);
    if (!detail.isEmpty()) {
        WordDetail parsed = WordDetail::fromJson(QByteArray::fromRawData(detail.data(), detail.size()));
        if (!parsed.isEmpty())
            word.detail = std::make_shared<const WordDetail>(std::move(parsed));
    }
    return word;
}

} // namespace WordRows
