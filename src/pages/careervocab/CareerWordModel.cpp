/*
 * Keeps the word cards in one flat list and answers only the display and accessible-text roles,
 * both with the en field of the row's word; setItems replaces the whole list inside a model reset,
 * so attached views re-read every row.
 */
#include "pages/careervocab/CareerWordModel.h"

CareerWordModel::CareerWordModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CareerWordModel::setItems(QList<Item> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int CareerWordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CareerWordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_items.at(index.row()).word.en;
    return {};
}
