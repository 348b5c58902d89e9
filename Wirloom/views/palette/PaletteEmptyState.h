#pragma once

#include <QWidget>

class PaletteButton;
class PaletteModel;
class QLabel;

// What the palette shows instead of an empty list: the search that found nothing and, when the
// text begins with "/", a button that binds it as an address of its own.
class PaletteEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit PaletteEmptyState(PaletteModel &palette, QWidget *parent = nullptr);

    // Follows the palette's search text.
    void refresh();

private:
    PaletteModel &m_palette;
    QLabel *m_message = nullptr;
    PaletteButton *m_customAddress = nullptr;
};
