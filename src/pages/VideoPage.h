#pragma once

#include <QWidget>

// The video tab; the learning-video feed comes with the video module.
class VideoPage : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPage(QWidget *parent = nullptr);

    static QString title();
};
