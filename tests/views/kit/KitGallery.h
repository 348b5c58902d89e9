#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

// Every control of the kit in its main states on one page, for looking at and for the rendering
// test. Test code only.
class KitGallery : public QWidget {
public:
    explicit KitGallery(QWidget *parent = nullptr);

    // A control that shows text, and the colour its text is drawn in.
    struct Label {
        QWidget *widget;
        QColor colour;
    };
    const QList<Label> &labels() const { return m_labels; }

    // The page at `size`, one pixel per point.
    QImage render(const QSize &size);

private:
    QWidget *buttonsSection();
    QWidget *chipsSection();
    QWidget *fieldsSection();
    QWidget *fadersSection();
    QWidget *metersSection();
    QWidget *heroSection();
    QWidget *row(const QList<QWidget *> &widgets);
    QWidget *section(const QString &title, QWidget *body, QWidget *trailing = nullptr);
    void addLabel(QWidget *widget, const QColor &colour) { m_labels.append({ widget, colour }); }

    QList<Label> m_labels;
};
