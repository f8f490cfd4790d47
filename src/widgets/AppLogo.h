#pragma once

#include <QImage>
#include <QWidget>

// The application logo picture with rounded corners and an optional brand-coloured
// shadow. The owner says which picture to show (`setUseDarkLogo`, usually from
// `AppProvider::useDarkLogo`); when it cannot be loaded a brand gradient with a
// school icon stands in for it.
class AppLogo : public QWidget
{
    Q_OBJECT
public:
    explicit AppLogo(qreal size = 72, bool showShadow = false, QWidget *parent = nullptr);

    qreal logoSize() const { return m_size; }
    bool showShadow() const { return m_showShadow; }
    qreal cornerRadius() const { return m_showShadow ? 24.0 : 18.0; }

    bool useDarkLogo() const { return m_useDarkLogo; }
    void setUseDarkLogo(bool dark);

    // The shipped picture for the current choice (whether or not it exists).
    QString picturePath() const { return m_picturePath; }
    bool isShowingFallback() const { return picture().isNull(); }
    // Where the logo square sits; the rest of the widget is room for the shadow.
    QRectF logoRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();
    // The picture, read when it is first needed: a logo on a page not yet
    // shown holds no decoded picture.
    const QImage &picture() const;
    QMargins shadowMargins() const;
    const QImage &shadowImage();

    qreal m_size = 72;
    bool m_showShadow = false;
    bool m_useDarkLogo = false;
    QString m_picturePath;
    mutable bool m_pictureRead = false;
    mutable QImage m_picture;
    mutable qreal m_pictureRatio = 0;
    QImage m_shadow;
};
