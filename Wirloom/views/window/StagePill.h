#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <functional>
#include <optional>

// A button of the energy-saver stage, drawn in the plain style: only its label (symbols and text
// in a row) on a rounded shape, with no bezel and no highlight of its own, so the stage draws
// nothing when nothing changes. Usable by keyboard (Space), with a focus ring after Tab.
class StagePill : public QAbstractButton {
    Q_OBJECT
public:
    // One symbol (sized like text of `symbolSize`), one filled dot or one text of the label.
    struct Part {
        QString symbol;
        qreal symbolSize = 0;
        qreal dotDiameter = 0;
        QString text;
        QFont font;
        QColor colour;
        bool operator==(const Part &) const = default;
    };
    struct Look {
        QList<Part> parts;
        qreal spacing = 4;
        QMarginsF padding { 8, 4, 8, 4 };
        qreal cornerRadius = 5;
        QColor fill;
        // Drawn along the inside of the shape when set.
        std::optional<QColor> stroke;
        bool operator==(const Look &) const = default;
    };

    StagePill(const Look &look, std::function<void()> action, QWidget *parent = nullptr);

    // Repaints only when the look differs.
    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // The label's texts joined, for tests and accessibility.
    QString labelText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF partSize(const Part &part) const;

    Look m_look;
};
