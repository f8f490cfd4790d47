#pragma once

#include <QString>

class QWidget;

// The body of a page whose content has not been built yet: its title,
// centred in the secondary text colour.
namespace PlaceholderContent {
void fill(QWidget *page, const QString &title);
}
