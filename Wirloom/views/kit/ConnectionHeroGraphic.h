#pragma once

#include <QWidget>

// A small drawn illustration: three fader slots joined by three curves to three output dots,
// inside a faint ring. The picture depends on its size only.
class ConnectionHeroGraphic : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionHeroGraphic(int size, QWidget *parent = nullptr);

    void setSide(int size);
    // Kept for owners that show whether something is running; the drawing is the same either way.
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};
