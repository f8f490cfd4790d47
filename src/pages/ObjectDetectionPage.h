#pragma once

#include <QWidget>

// Photo object recognition; the feature grid opens it, its content comes later.
class ObjectDetectionPage : public QWidget
{
    Q_OBJECT
public:
    explicit ObjectDetectionPage(QWidget *parent = nullptr);

    static QString title();
};
