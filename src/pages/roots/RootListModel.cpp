/*
 * Keeps the browse page's filtered roots for a view; setRoots swaps the whole list inside one
 * model reset, and data answers with the root's text or its row.
 */
#include "pages/roots/RootListModel.h"

RootListModel::RootListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void RootListModel::setRoots(QList<WordRootModel> roots)
{
    // The list is replaced between begin and end of the reset, so attached views drop every old
    // index at once.
    beginResetModel();
    m_roots = std::move(roots);
    endResetModel();
}

int RootListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_roots.size());
}

QVariant RootListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_roots.size())
        return {};
    const WordRootModel &root = m_roots.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return root.root();
    // RootRole yields the row number rather than the root, and rootAt(row) then returns the root
    // itself.
    if (role == RootRole)
        return QVariant::fromValue(index.row());
    return {};
}
