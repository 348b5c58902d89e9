/*
 * Shows the state of learn mode as a row of widgets over a tinted strip. The constructor builds
 * the row once and connects the controller's signals; from then on refresh takes a fresh
 * LearnBannerContent from the controller and pushes it into the widgets, which keep only what they
 * need to paint. Changes of state refresh at once, while changes of value go through a single-shot
 * timer. Picking from the menu goes the other way, handing the chosen entry to the controller.
 */
#include "LearnBanner.h"

#include "PaletteButton.h"
#include "controller/ConnectionController.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "shell/LearnBannerContent.h"
#include "shell/PickInputCatalog.h"
#include "views/kit/Chip.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QtMath>

namespace {
constexpr qreal dotSide = 9;
constexpr qreal dotGap = 7;
constexpr qreal meterHeight = 12;
constexpr int valueWidth = 42;
// About 30 value refreshes a second at most (1000 / 33).
constexpr int valueRefreshMs = 33;

// Used both to measure the label and to draw it, so the size hint matches what is painted.
QFont statusFont()
{
    return KitFont::make(10, QFont::Bold, true);
}
} // namespace

// The dot, green once something is captured, and the "moving input" label.
class LearnBanner::StatusMark : public QWidget {
public:
    explicit StatusMark(QWidget *parent)
        : QWidget(parent)
        , m_label(L(QStringLiteral("CANAL QUI BOUGE :"), QStringLiteral("MOVING INPUT:")))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setCaptured(bool captured)
    {
        m_captured = captured;
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(statusFont());
        // Rounded up so the last letter is not clipped: a label 90.2 wide gives 9 + 7 + 90.2 =
        // 106.2, hence 107.
        return { qCeil(dotSide + dotGap + metrics.horizontalAdvance(m_label)),
            qCeil(std::max(dotSide, metrics.height())) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_captured ? Theme::alive() : Theme::accent());
        // Centred on the height: in a widget 15 high, the 9-point dot starts at 3.
        painter.drawEllipse(QRectF(0, (height() - dotSide) / 2, dotSide, dotSide));
        painter.setFont(statusFont());
        // The label keeps the accent colour in both states; only the dot changes.
        painter.setPen(Theme::accent());
        painter.drawText(QRectF(dotSide + dotGap, 0, width() - dotSide - dotGap, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }

private:
    QString m_label;
    bool m_captured = false;
};

// The value of the capture over a 72-point track, in the colour of its kind.
class LearnBanner::Meter : public QWidget {
public:
    explicit Meter(QWidget *parent)
        : QWidget(parent)
    {
        // The track takes its width from LearnBannerContent, which also computes the filled part,
        // so the two stay on one scale.
        setFixedSize(qCeil(LearnBannerContent::meterTrackWidth), qCeil(meterHeight));
    }
    void setReading(double value, SourceKind kind)
    {
        // The width depends on the kind as well as the value, so both have to come from the same
        // capture.
        m_width = LearnBannerContent::meterWidth(value, kind);
        m_tint = LearnBanner::sourceTint(kind);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.08));
        painter.drawPath(KitPaint::roundedRect(rect(), 3));
        painter.setBrush(KitPaint::withOpacity(m_tint, 0.75));
        painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, m_width, meterHeight), 3));
    }

private:
    double m_width = LearnBannerContent::meterMinimumWidth;
    // Not a valid colour until the first setReading. The banner's refresh sets a reading in the
    // same pass that shows the meter, so the unset tint is not painted.
    QColor m_tint;
};

namespace {
// "Pick Input…" drawn like the palette's other buttons, its menu opening on press.
class PickInputButton : public QToolButton {
public:
    explicit PickInputButton(QWidget *parent)
        : QToolButton(parent)
        , m_title(L(QStringLiteral("Choisir une entrée…"), QStringLiteral("Pick Input…")))
    {
        setFocusPolicy(Qt::NoFocus);
        // The button has no action of its own: a press goes straight to the menu.
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return PaletteButton::sizeFor(PaletteButton::Look::pickInput(), m_title);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Hover is either full or none here, with no fade between, and a button held down counts
        // as hovered.
        PaletteButton::paintFace(painter, rect(), PaletteButton::Look::pickInput(), m_title,
            underMouse() || isDown() ? 1.0 : 0.0);
    }

private:
    QString m_title;
};

ElidedLabel *text(
    qreal size, QFont::Weight weight, bool monospaced, const QColor &colour, QWidget *parent)
{
    return new ElidedLabel(KitFont::make(size, weight, monospaced), colour, Qt::ElideRight, parent);
}
} // namespace

// The controller is kept by reference and read on each refresh and menu choice, so it must outlive
// the banner.
LearnBanner::LearnBanner(ConnectionController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("learnBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    m_status = new StatusMark(this);
    layout->addWidget(m_status);
    // The capture and the prompt share the row; refresh shows one and hides the other.
    m_capture = buildCapture();
    layout->addWidget(m_capture);
    m_prompt = text(11.5, QFont::Normal, false, Theme::textDim(), this);
    m_prompt->setText(L(QStringLiteral("Bouger un fader MIDI, un stick de manette (PS / Xbox / "
                                       "Switch), la main (Leap Motion / MediaPipe) ou choisir "
                                       "ci-contre :"),
        QStringLiteral("Move a MIDI fader, gamepad stick (PS / Xbox / Switch), hand (Leap Motion / "
                       "MediaPipe) or pick here:")));
    layout->addWidget(m_prompt);
    layout->addSpacing(4);
    // Takes up spare width, which keeps the menu button at the right end.
    layout->addStretch(1);
    layout->addWidget(buildPickInput());

    // One loop can connect all three only while these signals have the same signature, since the
    // list needs a single member pointer type.
    for (const auto signal : { &ConnectionController::learnStateChanged,
             &ConnectionController::midiDevicesChanged, &ConnectionController::setlistChanged })
        connect(&controller, signal, this, &LearnBanner::refresh);
    m_valueRefresh.setSingleShot(true);
    m_valueRefresh.setInterval(valueRefreshMs);
    connect(&m_valueRefresh, &QTimer::timeout, this, &LearnBanner::refresh);
    // A running timer is left alone. Restarting it would put the refresh off for as long as values
    // came faster than the interval. Values at 0, 10 and 20 ms thus give one refresh at about 33
    // ms, which reads the controller's value at that moment, so none has to be stored here.
    connect(&controller, &ConnectionController::learnedValueChanged, this, [this] {
        if (!m_valueRefresh.isActive())
            m_valueRefresh.start();
    });
    // The signals report only later changes, so the state at construction has to be read by hand.
    refresh();
}

// There is no default case, so a compiler can warn when a new kind is left out. The kinds that
// break reach the final return, as would a value outside the enumeration.
QColor LearnBanner::sourceTint(SourceKind kind)
{
    switch (kind) {
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
        return Theme::tcp();
    case SourceKind::beatDetector:
    case SourceKind::gamepad:
        return Theme::accent();
    case SourceKind::osc:
        return Theme::osc();
    case SourceKind::audio:
    case SourceKind::leapMotion:
    case SourceKind::mediaPipe:
        break;
    }
    return Theme::alive();
}

QWidget *LearnBanner::buildCapture()
{
    auto *capture = new QWidget(this);
    auto *layout = new QHBoxLayout(capture);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_device = new Chip(QString(), capture);
    m_device->setFilled(true);
    m_device->setObjectName(QStringLiteral("learnDevice"));
    layout->addWidget(m_device);
    m_title = text(13, QFont::Bold, true, Theme::text(), capture);
    m_title->setObjectName(QStringLiteral("learnTitle"));
    layout->addWidget(m_title);
    m_path = text(11, QFont::Normal, true, Theme::textDim(), capture);
    m_path->setObjectName(QStringLiteral("learnPath"));
    layout->addWidget(m_path);
    // buildMeter creates the group under the banner; adding it to this layout makes it a child of
    // the capture widget, so hiding the capture hides the meter too.
    m_meterGroup = buildMeter();
    layout->addWidget(m_meterGroup);
    return capture;
}

// Groups the track and its number so that refresh can hide both with one call when the capture has
// no value.
QWidget *LearnBanner::buildMeter()
{
    auto *group = new QWidget(this);
    auto *layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_meter = new Meter(group);
    layout->addWidget(m_meter);
    m_value = text(11, QFont::Bold, true, Theme::text(), group);
    m_value->setObjectName(QStringLiteral("learnValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width with right alignment keeps the row from shifting as the number gains or loses
    // digits.
    m_value->setFixedWidth(valueWidth);
    layout->addWidget(m_value);
    return group;
}

// Reads the catalogue once, while the banner is built, and turns it into one flat menu.
QToolButton *LearnBanner::buildPickInput()
{
    auto *button = new PickInputButton(this);
    button->setObjectName(QStringLiteral("pickInputButton"));
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pickInputMenu"));
    QFont sectionFont = menu->font();
    sectionFont.setBold(true);
    for (const PickInputCatalog::Section &section : PickInputCatalog::sections()) {
        // A menu takes a single ampersand as a shortcut marker and would not show it, hence the
        // escaping.
        QAction *title = menu->addAction(PlainText::escapeAmpersands(section.title));
        title->setFont(sectionFont);
        // Disabled, so the section title serves as a heading and can't be chosen.
        title->setEnabled(false);
        for (const PickInputCatalog::Entry &entry : section.entries) {
            // The entry is captured by copy because the action runs long after the loop's
            // reference has ended. The action changes nothing in the banner itself; what is shown
            // still comes through refresh.
            menu->addAction(PlainText::escapeAmpersands(entry.label), this, [this, entry] {
                m_controller.plantLearnedCapture(entry.source, entry.deviceName, entry.value);
            });
        }
    }
    // setMenu does not take ownership; the menu is deleted with the button because it was created
    // as its child.
    button->setMenu(menu);
    return button;
}

void LearnBanner::refresh()
{
    // One snapshot feeds the whole pass, so the label, colour and value belong to the same
    // capture.
    const LearnBannerContent content = LearnBannerContent::of(m_controller);
    m_status->setCaptured(content.isCaptured);
    m_capture->setVisible(content.isCaptured);
    m_prompt->setVisible(!content.isCaptured);
    // The old texts stay in the hidden widgets; the next capture overwrites them before the event
    // loop repaints.
    if (!content.isCaptured)
        return;
    m_device->setText(content.deviceLabel);
    m_device->setTint(sourceTint(content.kind));
    m_title->setText(content.title);
    m_path->setText(content.path);
    // An input can be captured without a value; the meter then hides, and the check below guards
    // the read of the optional.
    m_meterGroup->setVisible(content.value.has_value());
    if (content.value) {
        m_meter->setReading(*content.value, content.kind);
        m_value->setText(Format::number(*content.value));
    }
}

void LearnBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // At a tenth of full opacity, the accent only tints whatever lies behind the banner.
    painter.fillRect(rect(), KitPaint::withOpacity(Theme::accent(), 0.10));
}
