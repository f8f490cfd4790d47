#pragma once

#include "models/Burger.h"
#include "widgets/FacePreview.h"

#include <QFuture>
#include <QList>
#include <QWidget>

#include <functional>

class BurgerService;
class FacePreview;
class QGridLayout;
class QVariantAnimation;

// The four parts of the burger's look that the customizer offers, in the order of its sections.
enum class FaceSection { Bun, Eye, Nose, Mouth };

// One choice in a section of the face customizer: a rounded card with a
// preview of the burger wearing that choice and its label. The selected card
// is outlined in orange with a larger preview; its colours fade over 180 ms.
class FaceStyleCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardWidth = 78;
    static constexpr int selectedPreview = 48;
    static constexpr int plainPreview = 44;

    FaceStyleCard(FaceSection section, int value, const QString &label, QWidget *parent = nullptr);

    FaceSection section() const { return m_section; }
    // The enum value the card stands for, as its index.
    int value() const { return m_value; }
    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    // The focus frame is drawn: the card has the focus and it came by
    // keyboard. A click gives the focus without the frame, so the clicked
    // card shows its selected border.
    bool showsFocusMark() const { return hasFocus() && m_keyboardFocus; }
    const FacePreviewPainter &previewStyles() const { return m_preview; }
    int previewSize() const { return m_selected ? selectedPreview : plainPreview; }
    // What the preview shows: the current choice with this card's value in its slot.
    void setPreviewStyles(const FacePreviewPainter &styles);
    void setSelected(bool selected, bool animated = true);

    QSize sizeHint() const override;

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    FaceSection m_section;
    int m_value;
    QString m_label;
    FacePreviewPainter m_preview;
    bool m_selected = false;
    bool m_keyboardFocus = false;
    // 0 plain, 1 selected; runs between the two when the selection moves.
    qreal m_highlight = 0;
    QVariantAnimation *m_fade = nullptr;
};

// The sheet in which the learner dresses the burger: a large preview of the
// current look beside its title and the cards of each section (bun, eyes,
// nose, mouth) in one grid, so their columns line up.
// Every tap on a card takes effect at once and is reported through that
// section's callback, also for the card already chosen; closing reverts
// nothing. It keeps its own choice and does not follow the burger service.
class FaceCustomizerSheet : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(BunStyle)> onBunChanged;
        std::function<void(EyeStyle)> onEyeChanged;
        std::function<void(MouthStyle)> onMouthChanged;
        std::function<void(NoseStyle)> onNoseChanged;
    };

    // Cards to a row: the longest section (seven eyes) in one.
    static constexpr int columns = 7;

    FaceCustomizerSheet(BunStyle bun, EyeStyle eye, MouthStyle mouth, NoseStyle nose, Callbacks callbacks,
                        QWidget *parent = nullptr);

    // Opens the sheet over `host` (as tall as its content); the future
    // finishes when it closes, whichever way, or when the host goes away.
    static QFuture<void> show(QWidget *host, BunStyle bun, EyeStyle eye, MouthStyle mouth, NoseStyle nose,
                              std::function<void(BunStyle)> onBunChanged, std::function<void(EyeStyle)> onEyeChanged,
                              std::function<void(MouthStyle)> onMouthChanged,
                              std::function<void(NoseStyle)> onNoseChanged);
    // The static show() above hides QWidget's own.
    using QWidget::show;
    // Opens the sheet with the service's current look; each choice is stored
    // through the service at once (a failed save is logged).
    static QFuture<void> showFor(QWidget *host, BurgerService &service);

    // The look chosen so far.
    const FacePreviewPainter &choice() const { return m_choice; }
    FacePreview *largePreview() const { return m_large; }
    QList<FaceStyleCard *> cards(FaceSection section) const;
    FaceStyleCard *card(FaceSection section, int value) const;

signals:
    // "完成" was pressed.
    void doneRequested();

private:
    void choose(FaceSection section, int value);
    void refresh(bool animated);
    // The section's heading across the grid, then its cards, `columns` to a row.
    void addSection(QGridLayout *grid, FaceSection section, const QString &title, const QStringList &labels);

    FacePreviewPainter m_choice;
    Callbacks m_callbacks;
    FacePreview *m_large = nullptr;
    QList<FaceStyleCard *> m_cards;
};
