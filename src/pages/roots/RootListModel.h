#pragma once

#include "models/WordRoot.h"

#include <QAbstractListModel>

// The filtered roots of the browse page; the whole root is the item's data.
class RootListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RootRole = Qt::UserRole + 1 };

    explicit RootListModel(QObject *parent = nullptr);

    void setRoots(QList<WordRootModel> roots);
    const WordRootModel &rootAt(int row) const { return m_roots.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<WordRootModel> m_roots;
};
