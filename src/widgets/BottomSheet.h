#pragma once

#include "widgets/HostOverlay.h"

#include <QScrollArea>

class QFrame;
class QVBoxLayout;

// The range a sheet's height may be dragged in, as fractions of the host's height.
struct BottomSheetLimits
{
    double minFraction = 0.4;
    double maxFraction = 0.95;
};

// A modal sheet that rises from the bottom of a host widget over a scrim. Its
// height is a fraction of the host's height that the user changes by dragging
// the handle, between 40 % and 95 % unless the sheet is given other limits. A
// fitted sheet is instead as tall as its content, up to a fraction of the
// host, and dragging its handle down far enough dismisses it. Tapping the
// scrim or Escape dismisses either kind.
class BottomSheet : public HostOverlay
{
    Q_OBJECT
public:
    static constexpr double minFraction = 0.4;
    static constexpr double maxFraction = 0.95;

    // A fitted sheet dragged down by more than this share of its height goes.
    static constexpr double dismissDragShare = 0.3;
    // The widest a sheet grows; a wider host shows it centred.
    static constexpr int maxSheetWidth = 760;

    // Covers `host`, shows `content` (the sheet owns it) at `initialFraction`.
    BottomSheet(QWidget *host, QWidget *content, double initialFraction, BottomSheetLimits limits = {});
    // Creates, shows and returns a sheet; it deletes itself once dismissed.
    static BottomSheet *open(QWidget *host, QWidget *content, double initialFraction, BottomSheetLimits limits = {});
    // Like open(), but the sheet takes the height its content asks for (for
    // its width), at most `maxHostFraction` of the host; a taller content is
    // squeezed, so it should hold a scroll area.
    static BottomSheet *openFitted(QWidget *host, QWidget *content, double maxHostFraction = maxFraction);

    // Clamps to the default limits.
    static double clampFraction(double fraction);
    // The sheet's width on its host now.
    int sheetWidth() const;

    const BottomSheetLimits &limits() const { return m_limits; }
    bool isFitted() const { return m_fitted; }
    // The shown height over the host's height (for a fitted sheet, what its content gave).
    double fraction() const { return m_fraction; }
    // Ignored by a fitted sheet.
    void setFraction(double fraction);
    // A sheet that asks for a choice the learner must make on purpose keeps
    // taps on its scrim: they close nothing (Escape and its own buttons still do).
    void setHoldsScrimTaps(bool holds) { m_holdsScrimTaps = holds; }
    bool holdsScrimTaps() const { return m_holdsScrimTaps; }
    QWidget *content() const { return m_content; }
    QFrame *surface() const { return m_surface; }
    QWidget *panel() const override;
    QWidget *dragHandle() const { return m_handleArea; }

public slots:
    void dismiss();

signals:
    void fractionChanged(double fraction);
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dismissRequested() override;
    bool keepsPress(const QPointF &position) const override;

private:
    void place() override;
    double clampToLimits(double fraction) const;
    int fittedHeight() const;

    QFrame *m_surface = nullptr;
    QWidget *m_handleArea = nullptr;
    QWidget *m_content = nullptr;
    double m_fraction = minFraction;
    bool m_dragging = false;
    double m_dragStartFraction = 0;
    qreal m_dragStartY = 0;
    bool m_dismissed = false;
    bool m_holdsScrimTaps = false;
    BottomSheetLimits m_limits;
    bool m_fitted = false;
    // How far a fitted sheet is dragged down from its place.
    int m_dragDown = 0;
};

// `content` centred in a sheet: as wide as the sheet allows up to the
// content's maximum width, with the rest split evenly on both sides.
QWidget *centredInSheet(QWidget *content);

// A frameless vertical scroll area that asks for the whole height of its
// content (QScrollArea caps its wish at a few dozen lines), so a fitted sheet
// grows to show all of it and scrolls only past its ceiling.
class SheetScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit SheetScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
