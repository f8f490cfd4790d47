#pragma once

#include "models/CareerVocab.h"

#include <QAbstractListModel>

// The word cards of the career page: a category's words, or the hits of a
// search, each with the label shown above it (empty for a category's words).
class CareerWordModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Item
    {
        QString label;
        CareerWord word;
    };

    explicit CareerWordModel(QObject *parent = nullptr);

    void setItems(QList<Item> items);
    const Item &itemAt(int row) const { return m_items.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Item> m_items;
};
