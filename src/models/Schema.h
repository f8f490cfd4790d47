#pragma once

#include <QString>

// Table and column names of the main database, in one place so repositories
// never spell them out. The tables themselves are created in AppDatabase.cpp.
namespace Schema {

inline constexpr int version = 13;
inline const QString fileName = QStringLiteral("korvane_words.db");

namespace Book {
inline const QString table = QStringLiteral("book");
inline const QString id = QStringLiteral("id");
inline const QString name = QStringLiteral("name");
inline const QString wordCount = QStringLiteral("word_count");
} // namespace Book

namespace Word {
inline const QString table = QStringLiteral("word");
inline const QString id = QStringLiteral("id");
inline const QString word = QStringLiteral("word");
inline const QString usPhonetic = QStringLiteral("us_phonetic");
inline const QString ukPhonetic = QStringLiteral("uk_phonetic");
inline const QString usSpeech = QStringLiteral("us_speech");
inline const QString ukSpeech = QStringLiteral("uk_speech");
inline const QString definition = QStringLiteral("definition");
inline const QString bookId = QStringLiteral("book_id");
inline const QString source = QStringLiteral("source");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString lastReviewedAt = QStringLiteral("last_reviewed_at");
inline const QString reviewCount = QStringLiteral("review_count");
inline const QString memoryLevel = QStringLiteral("memory_level");
inline const QString isInWordbook = QStringLiteral("is_in_wordbook");
inline const QString isRemembered = QStringLiteral("is_remembered");
inline const QString isMastered = QStringLiteral("is_mastered");
inline const QString dataVersion = QStringLiteral("data_version");
inline const QString detailJson = QStringLiteral("detail_json");
inline const QString originalBookId = QStringLiteral("original_book_id");
// Milliseconds since the epoch of the last progress change made here or
// taken from the server copy; NULL until the first one.
inline const QString modifiedAt = QStringLiteral("modified_at");
// The change time of each field group the sync merges on its own (the word
// book flag, remembered, mastered, and the review fields last_reviewed_at,
// review_count and memory_level); NULL until that group changes or is taken
// from the server copy, when modified_at stands in for it. modified_at is
// never older than any of them.
inline const QString wordBookModifiedAt = QStringLiteral("wordbook_modified_at");
inline const QString rememberedModifiedAt = QStringLiteral("remembered_modified_at");
inline const QString masteredModifiedAt = QStringLiteral("mastered_modified_at");
inline const QString reviewModifiedAt = QStringLiteral("review_modified_at");
inline const QString indexByWord = QStringLiteral("idx_word_word");
inline const QString indexByBook = QStringLiteral("idx_word_book");
// Partial indexes holding only the rows whose progress flag is set.
inline const QString indexMastered = QStringLiteral("idx_word_mastered");
inline const QString indexRemembered = QStringLiteral("idx_word_remembered");
inline const QString indexInWordBook = QStringLiteral("idx_word_wordbook");
// The rows reviewed at least once, with their review count: the review total
// is read from it alone.
inline const QString indexReviewed = QStringLiteral("idx_word_reviewed");
// Every word's key columns, built once every book is in.
inline const QString indexForStudy = QStringLiteral("idx_word_study");
} // namespace Word

// The six detail tables share `id` and `word_id`.
namespace WordDetail {
inline const QString id = QStringLiteral("id");
inline const QString wordId = QStringLiteral("word_id");
} // namespace WordDetail

namespace WordDefinition {
inline const QString table = QStringLiteral("word_definition");
inline const QString pos = QStringLiteral("pos");
inline const QString tranCn = QStringLiteral("tran_cn");
inline const QString tranOther = QStringLiteral("tran_other");
inline const QString sortOrder = QStringLiteral("sort_order");
} // namespace WordDefinition

namespace WordSentence {
inline const QString table = QStringLiteral("word_sentence");
inline const QString english = QStringLiteral("english");
inline const QString chinese = QStringLiteral("chinese");
inline const QString sortOrder = QStringLiteral("sort_order");
} // namespace WordSentence

namespace WordSynonym {
inline const QString table = QStringLiteral("word_synonym");
inline const QString pos = QStringLiteral("pos");
inline const QString synonym = QStringLiteral("synonym");
inline const QString synonymCn = QStringLiteral("synonym_cn");
} // namespace WordSynonym

namespace WordPhrase {
inline const QString table = QStringLiteral("word_phrase");
inline const QString phrase = QStringLiteral("phrase");
inline const QString phraseCn = QStringLiteral("phrase_cn");
} // namespace WordPhrase

namespace WordRel {
inline const QString table = QStringLiteral("word_rel");
inline const QString pos = QStringLiteral("pos");
inline const QString relatedWord = QStringLiteral("related_word");
inline const QString translation = QStringLiteral("translation");
} // namespace WordRel

namespace WordExam {
inline const QString table = QStringLiteral("word_exam");
inline const QString question = QStringLiteral("question");
inline const QString choices = QStringLiteral("choices");
inline const QString correctIndex = QStringLiteral("correct_index");
inline const QString explanation = QStringLiteral("explanation");
} // namespace WordExam

namespace ReviewItem {
inline const QString table = QStringLiteral("review_item");
inline const QString id = QStringLiteral("id");
inline const QString wordId = QStringLiteral("word_id");
inline const QString nextReviewDate = QStringLiteral("next_review_date");
inline const QString intervalDays = QStringLiteral("interval_days");
inline const QString easeFactor = QStringLiteral("ease_factor");
inline const QString repetitions = QStringLiteral("repetitions");
inline const QString modifiedAt = QStringLiteral("modified_at");
} // namespace ReviewItem

namespace Checkin {
inline const QString table = QStringLiteral("checkin");
inline const QString id = QStringLiteral("id");
inline const QString date = QStringLiteral("date");
inline const QString streak = QStringLiteral("streak");
} // namespace Checkin

namespace DailyStats {
inline const QString table = QStringLiteral("daily_stats");
inline const QString date = QStringLiteral("date");
inline const QString wordsLearned = QStringLiteral("words_learned");
inline const QString wordsMastered = QStringLiteral("words_mastered");
inline const QString wordsReviewed = QStringLiteral("words_reviewed");
} // namespace DailyStats

namespace LongSentence {
inline const QString table = QStringLiteral("long_sentence");
inline const QString id = QStringLiteral("id");
inline const QString sentence = QStringLiteral("sentence");
inline const QString translation = QStringLiteral("translation");
inline const QString source = QStringLiteral("source");
inline const QString context = QStringLiteral("context");
inline const QString isRemembered = QStringLiteral("is_remembered");
inline const QString isMastered = QStringLiteral("is_mastered");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString lastReviewedAt = QStringLiteral("last_reviewed_at");
inline const QString reviewCount = QStringLiteral("review_count");
inline const QString modifiedAt = QStringLiteral("modified_at");
} // namespace LongSentence

// A change time stamped before this run had read the backend's clock: one
// row per stamped column, with what settling it needs (see ServerTime). The
// first accepted reading moves these columns and deletes these rows in one
// transaction.
namespace ProvisionalStamp {
inline const QString table = QStringLiteral("provisional_stamp");
inline const QString tableName = QStringLiteral("table_name");
inline const QString rowId = QStringLiteral("row_id");
inline const QString columnName = QStringLiteral("column_name");
inline const QString stampMs = QStringLiteral("stamp_ms");
inline const QString run = QStringLiteral("run");
inline const QString monotonicMs = QStringLiteral("monotonic_ms");
inline const QString wallOffsetMs = QStringLiteral("wall_offset_ms");
} // namespace ProvisionalStamp

// Contentless FTS5 index over words; each entry's rowid is a word id.
namespace WordFts {
inline const QString table = QStringLiteral("word_fts");
inline const QString word = QStringLiteral("word");
inline const QString definition = QStringLiteral("definition");
// The tran_cn texts of the word's word_definition rows joined with blanks.
inline const QString translations = QStringLiteral("translations");
} // namespace WordFts

// Contentless FTS5 index of three-letter and CJK pieces per word, rebuilt with
// word_fts; it narrows the words the LIKE search has to check.
namespace WordFtsGrams {
inline const QString table = QStringLiteral("word_fts_grams");
} // namespace WordFtsGrams

} // namespace Schema
