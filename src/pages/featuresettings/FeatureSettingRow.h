#pragma once

#include "providers/special/FeatureCatalog.h"

#include <QWidget>

class ToggleSwitch;

// One row of the feature settings list: the feature's icon on a rounded
// square, its title over its subtitle, and a switch that is on while the
// feature shows on the grid. Hidden rows are dimmed.
class FeatureSettingRow : public QWidget
{
    Q_OBJECT
public:
    explicit FeatureSettingRow(const Feature &feature, QWidget *parent = nullptr);

    const Feature &feature() const { return m_feature; }
    bool isFeatureVisible() const { return m_visible; }
    void setFeatureVisible(bool visible);
    void setSubtitle(const QString &subtitle);
    ToggleSwitch *toggle() const { return m_switch; }

signals:
    // The learner asked to show or hide the feature; the row changes only
    // through setFeatureVisible().
    void toggleRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Feature m_feature;
    ToggleSwitch *m_switch = nullptr;
    bool m_visible = true;
};
