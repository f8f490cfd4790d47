#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

// A folder the learner may read but not write, as a folder of another user
// or one made read-only. Permission bits do not stop root, so a test run as
// root takes an ordinary user's ids while this lives (the saved ids bring
// root back), and the folders above are opened to that user for looking up
// only. Everything the test does meanwhile runs as that user.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(QDir::cleanPath(folder))
    {
        if (geteuid() == 0) {
            for (QString up = QFileInfo(m_folder).absolutePath(); up != QStringLiteral("/");
                 up = QFileInfo(up).absolutePath()) {
                const QFileDevice::Permissions before = QFile::permissions(up);
                if (before & QFileDevice::ExeOther)
                    continue;
                m_opened.append({up, before});
                QFile::setPermissions(up, before | QFileDevice::ExeOther);
            }
        }
        m_before = QFile::permissions(m_folder);
        EXPECT_TRUE(QFile::setPermissions(m_folder,
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup));
        if (geteuid() == 0) {
            EXPECT_EQ(setresgid(nobody, nobody, 0), 0);
            EXPECT_EQ(setresuid(nobody, nobody, 0), 0);
            m_dropped = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_dropped) {
            EXPECT_EQ(setresuid(0, 0, 0), 0);
            EXPECT_EQ(setresgid(0, 0, 0), 0);
        }
        QFile::setPermissions(m_folder, m_before);
        for (const auto &[path, permissions] : m_opened)
            QFile::setPermissions(path, permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    static constexpr uid_t nobody = 65534;
    QString m_folder;
    QFileDevice::Permissions m_before;
    QList<std::pair<QString, QFileDevice::Permissions>> m_opened;
    bool m_dropped = false;
};
