#pragma once

#include <QScrollArea>

class PaletteButton;
class PaletteModel;
class QHBoxLayout;

// The header's server filter: "All Targets (n)" and one pill per known server, the active one
// filled. More servers than fit scroll sideways (with the wheel too) behind a fade at the edge
// instead of widening the palette.
class PaletteServerPills : public QScrollArea {
    Q_OBJECT
public:
    explicit PaletteServerPills(PaletteModel &palette, QWidget *parent = nullptr);

    // The pill of a filter key ("ALL" or a server's name), if shown.
    PaletteButton *pill(const QString &key) const;

    // Room for every pill up to a cap, so that the header's hint gives way before the pills do.
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refresh();
    void placeFade();

    PaletteModel &m_palette;
    QHBoxLayout *m_layout = nullptr;
    QList<PaletteButton *> m_pills;
    QWidget *m_fade = nullptr;
};
