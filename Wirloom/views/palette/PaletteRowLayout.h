#pragma once

#include "shell/PaletteModel.h"

#include <QFont>
#include <QRectF>

// Where the parts of one result row sit, for drawing it and for telling which part a click hit:
// the checkbox, the kind and "+FAN" badges, the address over its description, and at the right
// end the bound mark, the range and the server's name.
struct PaletteRowLayout {
    enum class Part { row, checkbox, kindBadge, fanOutBadge };

    // The fonts of a row's texts, made once.
    struct Fonts {
        QFont addressParent;
        QFont addressLeaf;
        QFont description;
        QFont range;
        QFont server;
        QFont kindBadge;
        QFont fanOutBadge;
        static const Fonts &shared();
    };

    static constexpr qreal plainHeight = 32;
    static constexpr qreal describedHeight = 42;
    static constexpr qreal padding = 12;
    static constexpr qreal spacing = 10;
    static constexpr qreal fillInset = 4;

    QRectF fill;
    QRectF checkbox;
    QRectF kindBadge;
    QRectF fanOutBadge;
    QRectF address;
    // Empty when the parameter has no description.
    QRectF description;
    // Empty unless the row is bound.
    QRectF checkmark;
    // Empty unless the parameter has both bounds.
    QRectF range;
    QRectF server;

    static qreal heightOf(const OSCQueryParameter &parameter);
    // " … " between the bounds, none unless both are known.
    static QString rangeText(const OSCQueryParameter &parameter);
    static PaletteRowLayout of(const QRectF &row, const PaletteModel::Row &content, bool bound);
    Part partAt(const QPointF &position) const;
};
