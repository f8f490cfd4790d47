#pragma once

#include <QString>

#include <optional>

// An object's box in pixels of the picture as decoded, origin at its top left.
struct BBox
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const BBox &, const BBox &) = default;
};

// One recognised object: its Chinese name (never empty), the English name a
// learner looks up (may be empty), a confidence from 0 to 1, who named it and,
// when there is one, its box.
struct RecognizedObject
{
    QString cn;
    QString en;
    double confidence = 1;
    QString source;
    std::optional<BBox> box;

    friend bool operator==(const RecognizedObject &, const RecognizedObject &) = default;
};
