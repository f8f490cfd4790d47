#pragma once

#include "providers/legal/LegalDocs.h"

#include <QWidget>

// One legal document: its subtitle, the date of its last change, and its
// text, which the learner can select and copy.
class LegalDocPage : public QWidget
{
    Q_OBJECT
public:
    explicit LegalDocPage(const LegalDoc &doc, QWidget *parent = nullptr);

    QString docId() const { return m_doc.id; }

private:
    LegalDoc m_doc;
};
