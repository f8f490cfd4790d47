#pragma once

#include <QObject>
#include <QString>

// Root state holder of the video feed, on the category "all". Starts empty
// and loads nothing at creation.
class VideoProvider : public QObject
{
    Q_OBJECT
public:
    explicit VideoProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString category() const { return m_category; }

signals:
    void changed();

private:
    QString m_category = QStringLiteral("all");
};
