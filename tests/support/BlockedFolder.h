#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Stands for a disk that takes no more writes: the folder is moved aside and
// a plain file takes its name, so nothing can be created in it (not even by
// root, which file permissions would not stop). restore() is the space coming
// back: the folder returns with everything it held.
class BlockedFolder
{
public:
    explicit BlockedFolder(const QString &folder)
        : m_folder(QDir::cleanPath(folder))
        , m_aside(m_folder + QStringLiteral(".aside"))
    {
        EXPECT_TRUE(QDir().rename(m_folder, m_aside)) << m_folder.toStdString();
        QFile blocker(m_folder);
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ~BlockedFolder() { restore(); }
    BlockedFolder(const BlockedFolder &) = delete;
    BlockedFolder &operator=(const BlockedFolder &) = delete;

    void restore()
    {
        if (!QFileInfo::exists(m_aside))
            return;
        QFile::remove(m_folder);
        EXPECT_TRUE(QDir().rename(m_aside, m_folder));
    }

private:
    QString m_folder;
    QString m_aside;
};
