/*
 * Joins a Raw button and a slider into one smoothing control with a live callback and a commit
 * callback. Slider edits are passed straight on, and the button sends 0 through both callbacks.
 * Neither path changes m_smoothing: the owner has to hand the accepted value back through
 * setSmoothing(), which is what moves the resting slider and lights or dims the button.
 */
#include "RouteOutputSmoothingControlView.h"

#include "KitButton.h"
#include "KitFont.h"
#include "KitPaint.h"
#include "PlainText.h"
#include "SmoothParameterSlider.h"
#include "Theme.h"
#include "model/Localization.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int spacing = 8;
constexpr int valueWidth = 54;

// The Raw button: lit with the tint while the smoothing is raw.
class RawButton : public KitButton {
public:
    // The owner is kept to read its raw state and tint at each paint, so the button holds no copy
    // that could go stale. It is only stored here, because the owner is still under construction
    // at this point.
    RawButton(
        const RouteOutputSmoothingControlView *owner, std::function<void()> action, QWidget *parent)
        : KitButton(std::move(action), parent)
        , m_owner(owner)
    {
        setFont(KitFont::make(10.0, QFont::Bold, true));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setToolTip(PlainText::toolTip(
            L(QStringLiteral("Valeur brute sans lissage (0.00) — réactivité instantanée"),
                QStringLiteral("Raw unsmoothed value (0.00) — instant response"))));
        setAccessibleName(label());
    }

    QSize sizeHint() const override
    {
        // Measured from the label in the current language, with 7 pixels of padding at each side
        // and 3 above and below, rounded up so the text is not cut.
        const QFontMetricsF metrics(font());
        return { qCeil(metrics.horizontalAdvance(label()) + 2 * 7.0),
            qCeil(metrics.height() + 2 * 3.0) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool raw = m_owner->isRaw();
        paintBody(painter, raw ? m_owner->tint() : KitPaint::white(0.08), 4.0);
        // On the lit body the text takes the background colour to stand out from the tint.
        painter.setPen(raw ? Theme::background() : Theme::text());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label());
    }

private:
    static QString label() { return L(QStringLiteral("Brut"), QStringLiteral("Raw")); }

    const RouteOutputSmoothingControlView *m_owner;
};
} // namespace

RouteOutputSmoothingControlView::RouteOutputSmoothingControlView(double smoothing, QWidget *parent)
    : QWidget(parent)
    , m_smoothing(smoothing)
    , m_tint(Theme::accent())
    , m_rawButton(new RawButton(
          this, [this] { chooseRaw(); }, this))
    , m_slider(new SmoothParameterSlider(smoothing, 0.0, 1.0, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_rawButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_slider, 1, Qt::AlignVCenter);
    m_slider->setValueFormatter(&RouteOutputSmoothingControlView::formatSmoothing, valueWidth);
    // The callback is looked up at each change rather than captured, so the owner may set or
    // replace it after construction.
    m_slider->setOnLiveChange([this](qreal value) {
        if (m_onLiveChange)
            m_onLiveChange(value);
    });
    m_slider->setOnCommit([this](qreal value) {
        if (m_onCommit)
            m_onCommit(value);
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Reports nothing, so an owner may call it from within its own callbacks without starting a loop.
// The button needs its own repaint because its lit state derives from m_smoothing.
void RouteOutputSmoothingControlView::setSmoothing(double smoothing)
{
    m_smoothing = smoothing;
    m_slider->setValue(smoothing);
    m_rawButton->update();
}

void RouteOutputSmoothingControlView::setTint(const QColor &tint)
{
    m_tint = tint;
    m_rawButton->update();
    m_slider->setTint(tint);
}

void RouteOutputSmoothingControlView::setOnLiveChange(std::function<void(double)> onLiveChange)
{
    m_onLiveChange = std::move(onLiveChange);
}

void RouteOutputSmoothingControlView::setOnCommit(std::function<void(double)> onCommit)
{
    m_onCommit = std::move(onCommit);
}

bool RouteOutputSmoothingControlView::isRaw() const
{
    // Strictly below: 0.004 is raw, 0.005 is not.
    return m_smoothing < rawBelow;
}

QString RouteOutputSmoothingControlView::formatSmoothing(double smoothing)
{
    // The same threshold as isRaw(), so text and button agree on a given value.
    if (smoothing < rawBelow)
        return L(QStringLiteral("Brut (0)"), QStringLiteral("Raw (0)"));
    // Always a decimal point, whatever the interface language.
    return QString::number(smoothing, 'f', 2);
}

// Live first, then commit, in the order the slider uses when a drag ends, so the owner sees one
// kind of edit.
void RouteOutputSmoothingControlView::chooseRaw()
{
    if (m_onLiveChange)
        m_onLiveChange(0.0);
    if (m_onCommit)
        m_onCommit(0.0);
}
