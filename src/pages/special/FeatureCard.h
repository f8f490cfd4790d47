#pragma once

#include "providers/special/FeatureCatalog.h"

#include <QAbstractButton>

// One card of the feature grid: the feature's icon in its colour on a tinted
// rounded square, its title and, smaller and muted, its subtitle.
class FeatureCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FeatureCard(const Feature &feature, QWidget *parent = nullptr);

    const Feature &feature() const { return m_feature; }
    void setSubtitle(const QString &subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Feature m_feature;
};
