#pragma once

#include <QFuture>

// Imports the shipped slang data into the slang database. Every import may
// run again at any time; rows already present are kept.
class SlangImportService
{
public:
    // Number of rows passed to the insert; nothing is shipped to import yet.
    static QFuture<int> importFromAssets();
};
