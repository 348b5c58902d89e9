/*
 * Shows the palette's servers as a row of pills that scrolls sideways without a visible scroll
 * bar. A change of servers rebuilds the buttons, while a change of filter just restyles them. A
 * click sets the filter on the palette, and the new look comes back through its signal. A fade
 * over the right edge follows the hidden scroll bar to show that more pills wait.
 */
#include "PaletteServerPills.h"

#include "PaletteButton.h"
#include "shell/PaletteModel.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int spacing = 6;
constexpr int fadeWidth = 28;

// The panel colour coming in over the last pills, where more wait beyond the edge.
class EdgeFade : public QWidget {
public:
    explicit EdgeFade(QWidget *parent)
        : QWidget(parent)
    {
        // Clicks pass through to the pill underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        // Starts from the panel colour at zero opacity, so only the opacity changes along the
        // gradient.
        gradient.setColorAt(0, KitPaint::withOpacity(Theme::panel(), 0));
        gradient.setColorAt(1, Theme::panel());
        painter.fillRect(rect(), gradient);
    }
};
} // namespace

PaletteServerPills::PaletteServerPills(PaletteModel &palette, QWidget *parent)
    : QScrollArea(parent)
    , m_palette(palette)
{
    setObjectName(QStringLiteral("serverPills"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(strip);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // This stretch stays last and takes the spare width, which keeps the pills to the left.
    m_layout->addStretch(1);
    setWidget(strip);
    setFixedHeight(
        PaletteButton::sizeFor(PaletteButton::Look::serverPill(true), QStringLiteral("A"))
            .height());
    // A child of the viewport, not of the strip, so it stays at the edge while the pills move.
    m_fade = new EdgeFade(viewport());
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PaletteServerPills::placeFade);
    // New pills or a resize can change the range without moving the value.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PaletteServerPills::placeFade);
    connect(&palette, &PaletteModel::serversChanged, this, &PaletteServerPills::rebuild);
    connect(&palette, &PaletteModel::serverFilterChanged, this, &PaletteServerPills::refresh);
    rebuild();
}

PaletteButton *PaletteServerPills::pill(const QString &key) const
{
    for (PaletteButton *button : m_pills) {
        if (button->property("serverKey").toString() == key)
            return button;
    }
    return nullptr;
}

void PaletteServerPills::rebuild()
{
    // Deleting a button also takes it out of the layout, leaving the stretch, so the first new
    // pill goes in at index 0.
    qDeleteAll(m_pills);
    m_pills.clear();
    for (const PaletteModel::ServerPill &pill : m_palette.serverPills()) {
        // The key is copied into the callback, which outlives the loop variable.
        auto *button = new PaletteButton(
            pill.title, {}, [this, key = pill.key] { m_palette.setServerFilter(key); }, widget());
        button->setProperty("serverKey", pill.key);
        m_layout->insertWidget(m_layout->count() - 1, button);
        m_pills.append(button);
    }
    refresh();
    // The minimum width depends on the pills, so the parent layout has to ask again.
    updateGeometry();
}

void PaletteServerPills::refresh()
{
    for (PaletteButton *button : std::as_const(m_pills)) {
        button->setLook(PaletteButton::Look::serverPill(
            button->property("serverKey").toString() == m_palette.serverFilter()));
    }
}

void PaletteServerPills::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // An ordinary vertical wheel scrolls sideways too. A notch of 120 moves the strip by 60
    // pixels, and the scroll bar clamps the result to its range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}

QSize PaletteServerPills::minimumSizeHint() const
{
    // Past the cap, the pills scroll sideways.
    constexpr int cap = 440;
    const QSize least = QScrollArea::minimumSizeHint();
    const int pills = widget() ? widget()->sizeHint().width() : 0;
    // Pills needing 300 ask for 300 and pills needing 600 ask for 440, unless the base minimum is
    // larger.
    return { qMax(least.width(), qMin(pills, cap)), least.height() };
}

void PaletteServerPills::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeFade();
}

void PaletteServerPills::placeFade()
{
    const QScrollBar *bar = horizontalScrollBar();
    m_fade->setGeometry(viewport()->width() - fadeWidth, 0, fadeWidth, viewport()->height());
    // Hidden at the far end, and also when all pills fit, as value and maximum are then equal.
    m_fade->setVisible(bar->value() < bar->maximum());
    m_fade->raise();
}
