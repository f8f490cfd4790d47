#pragma once

#include <QString>

namespace EtymologyStories {
// The built-in story of a root text (exact, case-sensitive), or the general
// line for any other root.
QString storyFor(const QString &root);
} // namespace EtymologyStories
