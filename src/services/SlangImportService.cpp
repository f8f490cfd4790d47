#include "services/SlangImportService.h"

#include <QFuture>

QFuture<int> SlangImportService::importFromAssets()
{
    return QtFuture::makeReadyFuture(0);
}
