#include "data/LongSentenceRepository.h"

#include "data/AppDatabase.h"
#include "models/Schema.h"

namespace L = Schema::LongSentence;

QFuture<int> LongSentenceRepository::getCount()
{
    return AppDatabase::instance()
        .database()
        .then([](DatabasePtr db) {
            return db->run([](SqlConnection &connection) {
                const QVariant present = connection.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {L::table});
                if (present.toLongLong() == 0)
                    return 0;
                const QVariant count = connection.scalar(QStringLiteral("SELECT COUNT(*) as cnt FROM ") % L::table);
                return count.isValid() ? count.toInt() : 0;
            });
        })
        .unwrap();
}
