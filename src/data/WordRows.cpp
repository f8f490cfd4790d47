/*
 * Turns rows of table word into Word values column by column. leadingColumns lists the sixteen
 * columns every such read starts with, and selectWhole adds detail_json and the table name.
 * readWhole checks the stored kind of each cell: when all match, it fills the Word straight from
 * the statement; otherwise the whole row goes through Word::fromMap. The Column enum must follow
 * leadingColumns' order exactly, since cells are read by position.
 */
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
// The enum, leadingColumns and leadingColumnCount must change together; this fails to compile when
// the enum's count and the constant disagree.
static_assert(cDetailJson == WordRows::leadingColumnCount);

using CellKind = RowReader::Kind;

bool textOrNull(const RowReader &row, int column)
{
    const CellKind kind = row.kind(column);
    return kind == CellKind::Text || kind == CellKind::Null;
}

bool integerOrNull(const RowReader &row, int column)
{
    const CellKind kind = row.kind(column);
    return kind == CellKind::Integer || kind == CellKind::Null;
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
    // Unlike the other leading columns, id and created_at may not be NULL, since readLeading reads
    // them with no fallback.
    return row.kind(cId) == CellKind::Integer && row.kind(cCreatedAt) == CellKind::Integer;
}

std::optional<QString> optionalCell(const RowReader &row, int column)
{
    if (row.kind(column) == CellKind::Null)
        return std::nullopt;
    return row.text(column);
}

int intOr(const RowReader &row, int column, int fallback)
{
    // A NULL cell gives the fallback, so a NULL data_version reads as 1 and a NULL review_count as
    // 0.
    return row.kind(column) == CellKind::Null ? fallback : static_cast<int>(row.integer(column));
}

// Flags count only as the integer 1.
bool flag(const RowReader &row, int column)
{
    // A stored 2, a NULL or the text "1" all read as false.
    return row.kind(column) == CellKind::Integer && row.integer(column) == 1;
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
    word.usPhonetic = optionalCell(row, cUsPhonetic);
    word.ukPhonetic = optionalCell(row, cUkPhonetic);
    // The US phonetic is preferred, then the UK one, then an empty text; a row with only a UK
    // phonetic shows that.
    word.phonetic = word.usPhonetic.value_or(word.ukPhonetic.value_or(QString()));
    word.definition = row.text(cDefinition);
    word.bookId = optionalCell(row, cBookId);
    // A NULL source reads as "builtin".
    word.source = optionalCell(row, cSource).value_or(QStringLiteral("builtin"));
    // created_at is stored in milliseconds, last_reviewed_at in seconds.
    word.createdAt = QDateTime::fromMSecsSinceEpoch(row.integer(cCreatedAt));
    // A NULL last review leaves lastReviewedAt as the Word's default.
    if (row.kind(cLastReviewedAt) == CellKind::Integer)
        word.lastReviewedAt = QDateTime::fromSecsSinceEpoch(row.integer(cLastReviewedAt));
    word.reviewCount = intOr(row, cReviewCount, 0);
    word.memoryLevel = intOr(row, cMemoryLevel, 0);
    word.isInWordBook = flag(row, cIsInWordbook);
    word.isRemembered = flag(row, cIsRemembered);
    word.isMastered = flag(row, cIsMastered);
    word.dataVersion = intOr(row, cDataVersion, 1);
    word.originalBookId = optionalCell(row, cOriginalBookId);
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
    // A detail cell of an unexpected kind sends the row to Word::fromMap, just as a bad leading
    // column does, so both paths yield the same word.
    if (!textOrNull(row, cDetailJson) || !readLeading(row, word))
        return Word::fromMap(row.toRow());
    // Parsed from SQLite's own bytes: no QString, and no copy of the text.
    const QByteArrayView detail = row.utf8(cDetailJson);
    if (!detail.isEmpty()) {
        // fromRawData does not copy, so the bytes are valid only while the row is current; the
        // parse must finish here. A detail that parses empty leaves word.detail null.
        WordDetail parsed = WordDetail::fromJson(QByteArray::fromRawData(detail.data(), detail.size()));
        if (!parsed.isEmpty())
            word.detail = std::make_shared<const WordDetail>(std::move(parsed));
    }
    return word;
}

} // namespace WordRows
